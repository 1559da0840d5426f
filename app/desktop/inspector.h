// Inspector: the F1 developer window (Dear ImGui over the game): the scene hierarchy, the
// selected object's components with the same fields the driver's inspect shows, the saved
// progress (editable), the analytics events and the ad network's settings.
#pragma once

#include "app/desktop/inspector_panels.h"

union SDL_Event;
struct SDL_Window;

namespace rf {

class SessionRecorder;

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
    /// The session's recorder: the inspector's edits are recorded, and "Save a replay of this
    /// session" writes what it holds into the data folder.
    void SetRecorder(SessionRecorder* recorder) { panels_.SetRecorder(recorder); }
    /// The plain name the save button writes in the data folder.
    static constexpr const char* kReplayFileName = InspectorPanels::kReplayFileName;

private:
    InspectorPanels panels_;
    bool ok_ = false;
    bool visible_ = false;
};

}  // namespace rf
