// Small builders the scene assemblies use for their UI: boxes, images, labels and buttons
// on rect transforms, in the canvas's reference units (1080 x 1920, y up from the centre).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace rf::scene_ui {

/// Where an element hangs in its parent: the anchor point (0..1 in each axis) and the pivot.
struct Place {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 pos{0, 0};
    Vector2 size{100, 100};
    Vector2 pivot{0.5f, 0.5f};
};

/// An element without a graphic.
SceneObject* Box(const std::string& name, Transform* parent, const Place& p);
/// An element stretched over its whole parent.
SceneObject* Stretch(const std::string& name, Transform* parent);
Image* AddImage(SceneObject* o, Color color, const std::string& sprite = "panel", float corner = 0);
SceneObject* ImageBox(const std::string& name, Transform* parent, const Place& p, Color color,
                      const std::string& sprite = "panel", float corner = 0);
Text* Label(const std::string& name, Transform* parent, const Place& p, const std::string& text, int fontSize,
            Color color = Color::White(), bool bold = false);
/// An image with a button bound by name to `op` of `target`.
Button* ButtonBox(const std::string& name, Transform* parent, const Place& p, Color color, Component* target,
                  const std::string& op, std::vector<Json> args = {});

/// An icon image (the renderer draws `icon` inside its rect).
SceneObject* Icon(const std::string& name, Transform* parent, const Place& p, const std::string& icon,
                  Color color = Color::White());

/// A UI element kept as a template (detached, never active) for the content library.
std::unique_ptr<SceneObject> DetachedBox(const std::string& name, Vector2 size);

}  // namespace rf::scene_ui
