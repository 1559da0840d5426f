// Camera: a perspective view from its object along the object's forward (+z), up +y, with
// +x to the right on screen. The front-end draws the main camera's view and clears to
// `backgroundColor`.
//
// - Main(): the first enabled camera on an active object tagged "MainCamera", else the first
//   enabled camera; null when there is none.
// - ViewMatrix / ProjectionMatrix follow that left-handed convention (depth 0..1 from near
//   to far mapped to -1..1 as OpenGL expects). A front face (counter-clockwise around its
//   outward normal, see Mesh) therefore appears clockwise on screen: front-ends cull with
//   that in mind.
// - Screen points are pixels with the origin at the top left and y down, as Input uses.
// - With `fitWidthBelowAspect` set (width / height, e.g. 0.5625 for 9:16), a screen narrower
//   than that shape sees as far to the sides as that shape does, and more above and below:
//   on a tall phone what stands near the sides stays in view, and a point at a given offset
//   from the centre (in screen widths) stays there.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class Camera : public Component {
    RF_COMPONENT(Camera)
public:
    static void Describe(Description<Camera>& d);
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    Color backgroundColor = Color::Hex(0x6FC3FF);
    /// 0: the vertical field of view holds on every screen.
    float fitWidthBelowAspect = 0;

    static Camera* Main();

    Matrix4 ViewMatrix() const;
    /// `aspect` = width / height; by default the screen's.
    Matrix4 ProjectionMatrix(float aspect = 0) const;
    /// Pixels (x, y) and the distance in front of the camera (z; negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
