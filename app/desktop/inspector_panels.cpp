// The inspector's windows: the tab bar and what each tab shows, built with Dear ImGui calls
// only (no window, no backend), so a test can drive them with a synthetic mouse.
#include "app/desktop/inspector_panels.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <variant>

#include "app/automation/session_record.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/settings_store.h"

namespace rf {

const char* const InspectorPanels::kTabNames[InspectorPanels::kTabCount] = {"Scene", "Progress", "Analytics", "Ads"};

void InspectorPanels::Build() {
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({380, 520}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector (F1)")) {
        // The tab the player clicked is this inspector's own state, shown from the frame of the
        // click on: the tab bar only draws the choice (and follows it when it differs).
        if (ImGui::BeginTabBar("tabs")) {
            for (int i = 0; i < kTabCount; ++i) {
                const bool open =
                    ImGui::BeginTabItem(kTabNames[i], nullptr, i == tab_ ? ImGuiTabItemFlags_SetSelected : 0);
                tabRects_[i] = {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                                ImGui::GetItemRectMax().y};
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                    ImGui::IsMouseClicked(ImGuiMouseButton_Left))
                    tab_ = i;
                if (open) ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        shown_ = tab_;
        switch (tab_) {
            case kScene:
                DrawHierarchy();
                ImGui::Separator();
                DrawComponents();
                break;
            case kProgress: DrawPrefs(); break;
            case kAnalytics: DrawAnalytics(); break;
            default: DrawAds(); break;
        }
        ImGui::Separator();
        DrawReplay();
    }
    ImGui::End();
}

void InspectorPanels::DrawNode(SceneObject& obj) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (obj.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &obj) flags |= ImGuiTreeNodeFlags_Selected;
    if (!obj.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&obj), flags, "%s", obj.Name().c_str());
    if (!obj.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked()) selected_ = Ref<SceneObject>(&obj);
    if (open) {
        for (const auto& child : obj.Children()) DrawNode(*child);
        ImGui::TreePop();
    }
}

void InspectorPanels::DrawHierarchy() {
    Engine& e = Engine::Current();
    ImGui::Text("Scene %d: %s", e.ActiveScene().BuildIndex(), e.ActiveScene().Name().c_str());
    ImGui::BeginChild("hierarchy", {0, 220}, true);
    for (const auto& root : e.ActiveScene().Roots()) DrawNode(*root);
    if (!e.PersistentScene().Roots().empty()) {
        ImGui::TextDisabled("persistent");
        for (const auto& root : e.PersistentScene().Roots()) DrawNode(*root);
    }
    ImGui::EndChild();
}

namespace {
// "Canvas/Hud/BtnFight" in the active scene, for references typed into the inspector.
SceneObject* ActiveScenePath(const std::string& path) {
    if (!Engine::HasCurrent()) return nullptr;
    SceneObject* cur = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!cur) {
            cur = Engine::Current().ActiveScene().FindRoot(part);
        } else {
            SceneObject* next = nullptr;
            for (const auto& ch : cur->Children())
                if (ch->Name() == part) next = ch.get();
            cur = next;
        }
        if (!cur || slash == std::string::npos) return cur;
        start = slash + 1;
    }
    return cur;
}
}  // namespace

void InspectorPanels::DrawComponents() {
    SceneObject* obj = selected_.Get();
    if (!obj) {
        ImGui::TextDisabled("Select an object above");
        return;
    }
    ImGui::Text("%s", PathOf(obj).c_str());
    bool active = obj->ActiveSelf();
    if (ImGui::Checkbox("active", &active)) obj->SetActive(active);
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s", obj->Tag().c_str());
    for (const auto& c : obj->Components()) {
        const TypeInfo& type = c->Type();
        ImGui::PushID(c.get());
        if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            const Json fields = type.FieldsJson(*c);
            if (fields.is_object()) {
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    std::string v = it.value().dump();
                    const FieldInfo* f = type.FindField(it.key());
                    if (!f || !f->set || v.size() > 120) {
                        if (v.size() > 120) v = v.substr(0, 117) + "...";
                        ImGui::TextWrapped("%s: %s", it.key().c_str(), v.c_str());
                        continue;
                    }
                    // Settable fields are edited as JSON, written through the description on
                    // Enter, exactly as a scene file or the driver's set would write them.
                    ImGui::PushID(it.key().c_str());
                    ImGui::SetNextItemWidth(-160);
                    if (ImGui::InputText(it.key().c_str(), &v, ImGuiInputTextFlags_EnterReturnsTrue)) {
                        Json value;
                        JsonTextError parseError;
                        const bool parsed = ParseJsonText(v, value, parseError);
                        FieldContext ctx;
                        ctx.resolve = [](const std::string& path) { return ActiveScenePath(path); };
                        fieldError_ = parsed ? type.SetField(*c, it.key(), value, ctx) : parseError.Message();
                        if (fieldError_.empty())
                            Record({{"cmd", "set"},
                                    {"path", PathOf(obj)},
                                    {"component", type.name},
                                    {"field", it.key()},
                                    {"value", value}});
                        if (!fieldError_.empty()) fieldError_ = it.key() + ": " + fieldError_;
                    }
                    ImGui::PopID();
                }
                if (!fieldError_.empty()) ImGui::TextColored({1, 0.4f, 0.4f, 1}, "%s", fieldError_.c_str());
            }
            for (const OpInfo& op : type.ops) {
                if (op.arity != 0) continue;
                if (ImGui::SmallButton(op.name.c_str())) {
                    Record({{"cmd", "call"}, {"path", PathOf(obj)}, {"component", type.name}, {"method", op.name}});
                    c->CallOp(op.name);
                }
                ImGui::SameLine();
            }
            ImGui::NewLine();
        }
        ImGui::PopID();
    }
}

void InspectorPanels::DrawPrefs() {
    SettingsStore& store = PlayerPrefs::Store();
    if (ImGui::BeginTable("prefs", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable,
                          {0, 360})) {
        ImGui::TableSetupColumn("key");
        ImGui::TableSetupColumn("value");
        ImGui::TableHeadersRow();
        for (const StoreEntry& e : store.All()) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(e.key.c_str());
            ImGui::TableNextColumn();
            ImGui::PushID(e.key.c_str());
            ImGui::SetNextItemWidth(-1);
            // Edits are written when the field is left, as the game would write them.
            if (const auto* i = std::get_if<int32_t>(&e.value)) {
                int v = *i;
                if (ImGui::InputInt("##v", &v, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue)) SetPref(e.key, v);
            } else if (const auto* f = std::get_if<float>(&e.value)) {
                float v = *f;
                if (ImGui::InputFloat("##v", &v, 0, 0, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue)) SetPref(e.key, v);
            } else if (const auto* s = std::get_if<std::string>(&e.value)) {
                std::string v = *s;
                if (ImGui::InputText("##v", &v, ImGuiInputTextFlags_EnterReturnsTrue)) SetPref(e.key, v);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::InputText("new key", &newKey_);
    ImGui::Combo("type", &newType_, "int\0float\0text\0");
    if (ImGui::Button("Add") && !newKey_.empty() && !store.HasKey(newKey_)) {
        if (newType_ == 0)
            SetPref(newKey_, 0);
        else if (newType_ == 1)
            SetPref(newKey_, 0.0f);
        else
            SetPref(newKey_, std::string());
        newKey_.clear();
    }
}

void InspectorPanels::DrawAnalytics() {
    const auto events = SdkServices::Get().Analytics().Events();
    ImGui::Text("%zu events", events.size());
    ImGui::BeginChild("events", {0, 0}, true);
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        ImGui::TextWrapped("#%llu %s %s", static_cast<unsigned long long>(it->seq), it->name.c_str(),
                           it->params.dump().c_str());
    ImGui::EndChild();
}

void InspectorPanels::DrawAds() {
    SimulatedAdNetwork* net = SdkServices::Get().SimulatedAds();
    if (!net) {
        ImGui::TextDisabled("A real ad network is in use");
        return;
    }
    AdSettings s = net->Settings();
    const auto showing = net->CurrentlyShowing();
    ImGui::Text("showing: %s", showing ? ToString(*showing) : "none");
    if (showing) ImGui::Text("closes in %.1f s", net->ShowSecondsLeft());
    std::string loaded;
    for (AdFormat f : net->LoadedFormats()) loaded += std::string(ToString(f)) + " ";
    ImGui::Text("loaded: %s", loaded.empty() ? "none" : loaded.c_str());
    int fill = s.fill.kind == AdFill::Kind::Always ? 0 : s.fill.kind == AdFill::Kind::Never ? 1 : 2;
    bool changed = ImGui::Combo("fill", &fill, "always\0never\0probability\0");
    float p = static_cast<float>(s.fill.probability);
    if (fill == 2) changed |= ImGui::SliderFloat("probability", &p, 0, 1);
    float latency = static_cast<float>(s.latencySeconds), show = static_cast<float>(s.showSeconds);
    changed |= ImGui::SliderFloat("load latency (s)", &latency, 0, 10);
    changed |= ImGui::SliderFloat("ad length (s)", &show, 0.5f, 60);
    if (changed) {
        s.fill.kind = fill == 0 ? AdFill::Kind::Always : fill == 1 ? AdFill::Kind::Never : AdFill::Kind::Probability;
        s.fill.probability = fill == 0 ? 1 : fill == 1 ? 0 : p;
        s.latencySeconds = latency;
        s.showSeconds = show;
        nlohmann::json request = s.ToJson();
        request["cmd"] = "ads";
        Record(request);
        net->SetSettings(s);
    }
    if (showing && ImGui::Button("Close the ad")) {
        Record({{"cmd", "adclose"}});
        net->CloseCurrentAd();
    }
}

void InspectorPanels::Record(const nlohmann::json& request) {
    if (recorder_) recorder_->Request(request);
}

void InspectorPanels::SetPref(const std::string& key, const PrefValue& value) {
    // Written as the game writes (its displays hear of it), and recorded as the driver's setpref.
    if (const auto* i = std::get_if<int>(&value)) {
        Record({{"cmd", "setpref"}, {"key", key}, {"type", "int"}, {"value", *i}});
        PlayerPrefs::SetInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        Record({{"cmd", "setpref"}, {"key", key}, {"type", "float"}, {"value", *f}});
        PlayerPrefs::SetFloat(key, *f);
    } else {
        const std::string& text = std::get<std::string>(value);
        Record({{"cmd", "setpref"}, {"key", key}, {"type", "string"}, {"value", text}});
        PlayerPrefs::SetString(key, text);
    }
}

void InspectorPanels::DrawReplay() {
    if (!recorder_) return;
    if (ImGui::Button("Save a replay of this session")) {
        const std::filesystem::path file = Application::PersistentDataPath() / kReplayFileName;
        const std::string error = recorder_->SaveCopy(file);
        replayMessage_ = error.empty() ? "saved " + file.string() : error;
        if (error.empty())
            Debug::Log("replay of this session saved to " + file.string());
        else
            Debug::LogError("replay not saved: " + error);
    }
    if (!replayMessage_.empty()) ImGui::TextWrapped("%s", replayMessage_.c_str());
}

}  // namespace rf
