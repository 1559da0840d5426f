// Camera: the list of live cameras, the main camera and the view transforms.
#include "engine/gfx/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"

namespace rf {

RF_COMPONENT_IMPL(Camera)

namespace {
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::Describe(Description<Camera>& d) {
    d.Passive();
    d.Field("enabled", [](const Camera& c) { return c.Enabled(); });
    d.Field("fieldOfView", &Camera::fieldOfView);
    d.Field("nearClipPlane", &Camera::nearClipPlane);
    d.Field("farClipPlane", &Camera::farClipPlane);
    d.Field("backgroundColor", &Camera::backgroundColor);
    d.Field("fitWidthBelowAspect", &Camera::fitWidthBelowAspect);
}

Camera::Camera(const Camera& o)
    : Component(o),
      fieldOfView(o.fieldOfView),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane),
      backgroundColor(o.backgroundColor),
      fitWidthBelowAspect(o.fitWidthBelowAspect) {}

Camera::~Camera() { std::erase(LiveCameras(), this); }

void Camera::OnEnable() {
    auto& list = LiveCameras();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(LiveCameras(), this); }

Camera* Camera::Main() {
    const auto& list = LiveCameras();
    for (Camera* c : list)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return list.empty() ? nullptr : list.front();
}

Matrix4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    const Vector3 eye = t->Position();
    return glm::lookAtLH(eye, eye + t->Forward(), t->Up());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    if (!(aspect > 0)) aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const float nearPlane = std::max(1e-4f, nearClipPlane);
    const float farPlane = std::max(nearPlane * 1.001f, farClipPlane);
    // glm::perspectiveLH_NO's matrix, with the angles and the half angle's tangent taken in
    // double precision and rounded to float: the float tanf of glibc and of emscripten's libc
    // can differ in the last bit, the double tan's float rounding does not, so the page and the
    // desktop project the world to the same screen positions (a recording in one replays in the
    // other).
    double fov = glm::radians(static_cast<double>(std::clamp(fieldOfView, 1.0f, 179.0f)));
    if (fitWidthBelowAspect > 0 && std::isfinite(fitWidthBelowAspect) && aspect < fitWidthBelowAspect)
        fov = std::min(2 * std::atan(std::tan(fov / 2) * static_cast<double>(fitWidthBelowAspect) / aspect),
                       glm::radians(179.0));
    const float tanHalf = static_cast<float>(std::tan(fov * 0.5));
    Matrix4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return m;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const float nx = clip.x / w, ny = clip.y / w;
    return {(nx * 0.5f + 0.5f) * Screen::Width(), (0.5f - ny * 0.5f) * Screen::Height(), view.z};
}

}  // namespace rf
