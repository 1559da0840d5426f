// InspectorPanels: what the F1 inspector shows, tab by tab: the scene hierarchy and the selected
// object's components (the fields the driver's inspect shows, editable), the saved progress
// (editable), the analytics events and the ad network's settings, and the replay's save button.
// It makes Dear ImGui calls only, between a NewFrame and a Render its owner makes.
#pragma once

#include <array>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace rf {

class SceneObject;
class SessionRecorder;

class InspectorPanels {
public:
    enum Tab { kScene, kProgress, kAnalytics, kAds, kTabCount };
    static const char* const kTabNames[kTabCount];
    /// The plain name the save button writes in the data folder.
    static constexpr const char* kReplayFileName = "ringforge-replay.jsonl";

    /// The inspector's window for this frame.
    void Build();
    /// Edits are recorded here; its save button writes what it holds (null: no replay).
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    /// The tab whose content the last Build drew, and where each tab was drawn (x0, y0, x1, y1).
    Tab Shown() const { return static_cast<Tab>(shown_); }
    const std::array<float, 4>& TabRect(Tab tab) const { return tabRects_[tab]; }

private:
    void DrawHierarchy();
    void DrawNode(SceneObject& obj);
    void DrawComponents();
    void DrawPrefs();
    void DrawAnalytics();
    void DrawAds();
    void DrawReplay();
    void Record(const nlohmann::json& request);
    using PrefValue = std::variant<int, float, std::string>;
    void SetPref(const std::string& key, const PrefValue& value);

    SessionRecorder* recorder_ = nullptr;
    std::string replayMessage_;
    int tab_ = kScene;
    int shown_ = kScene;
    std::array<std::array<float, 4>, kTabCount> tabRects_{};
    Ref<SceneObject> selected_;
    std::string newKey_;
    std::string fieldError_;  // the last field edit that was refused
    int newType_ = 0;
};

}  // namespace rf
