// The placeholder of scene 2: a caption and one button that loads the gym.
#include "game/scenes/run_fight_placeholder.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "game/scenes/ui_build.h"

namespace rf {

namespace {
/// Loads the scene before this one (the gym), as every way out of the run does.
class BtnBackToGym : public Component {
    RF_COMPONENT(BtnBackToGym)
public:
    static void Describe(Description<BtnBackToGym>& d) { d.Op("BtnBack", &BtnBackToGym::BtnBack); }
    void BtnBack() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex() - 1); }
};
RF_COMPONENT_IMPL(BtnBackToGym)
}  // namespace

void BuildRunFightPlaceholder(Scene&) {
    using namespace scene_ui;
    SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<Canvas>();
    SceneObject* panel = Stretch("RunFight", canvas->transform());
    AddImage(panel, Color::Hex(0x263238), "panel");
    auto* back = panel->AddComponent<BtnBackToGym>();
    Label("TxtTitle", panel->transform(), {{0.5f, 0.5f}, {0, 200}, {900, 120}}, "THE ROAD IS BEING BUILT", 64, Color::White(), true);
    Button* btn = ButtonBox("BtnBack", panel->transform(), {{0.5f, 0.5f}, {0, -100}, {600, 180}}, Color::Hex(0x43A047), back, "BtnBack");
    Label("Label", btn->transform(), {{0.5f, 0.5f}, {0, 0}, {580, 160}}, "BACK TO THE GYM", 56, Color::White(), true);
}

}  // namespace rf
