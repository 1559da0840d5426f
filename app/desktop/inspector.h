// Inspector: the F1 developer window (Dear ImGui over the game): the scene hierarchy, the
// selected object's components with the same fields the driver's inspect shows, the saved
// progress (editable), the analytics events and the ad network's settings.
#pragma once

#include <string>

#include "engine/core/object.h"

union SDL_Event;
struct SDL_Window;

namespace rf {

class SceneObject;

class Inspector {
public:
    Inspector(SDL_Window* window, void* glContext);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool Ok() const { return ok_; }
    bool Visible() const { return visible_; }
    void Toggle() { visible_ = !visible_; }
    /// Feeds an event; true when the inspector wants it (the game should not see it).
    bool HandleEvent(const SDL_Event& e);
    /// Builds and draws the windows over the frame (when visible).
    void Draw();

private:
    void DrawHierarchy();
    void DrawNode(SceneObject& obj);
    void DrawComponents();
    void DrawPrefs();
    void DrawAnalytics();
    void DrawAds();

    bool ok_ = false;
    bool visible_ = false;
    Ref<SceneObject> selected_;
    std::string newKey_;
    std::string fieldError_;  // the last field edit that was refused
    int newType_ = 0;
};

}  // namespace rf
