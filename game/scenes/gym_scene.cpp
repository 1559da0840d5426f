// Scene 1, the training gym. The sound service, the effects, the HUD with its counters and
// pacing widgets, the controller, the camera, the lights and the boxer's root are data
// (scenes/gym.json and the prefabs it names), bound to each other there by path: the tap area
// and the combo button to the boxer, the volume toggles to the sound service. This file adds
// what data cannot: the content's level copy, the sound sources and their clips, the model
// generators of the boxer's body forms, the bag and the room, and the development run's hack
// button. The paths are listed in docs/automation.md.
// How a screen is added: game/scenes/scene_list.h.
#include "game/scenes/gym_scene.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/content/game_content.h"
#include "game/core/data_manager.h"
#include "game/meta/audio_manager.h"
#include "game/meta/fortune_wheel_manager.h"
#include "game/meta/meta_builders.h"
#include "game/meta/ui_base.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/meta_screens.h"
#include "game/scenes/play_settings.h"
#include "game/scenes/scene_audio.h"
#include "game/services/game_manager.h"
#include "game/training/player_action.h"
#include "game/training/player_boxing.h"
#include "game/training/player_full_power.h"
#include "game/training/player_idle.h"
#include "game/training/player_state_manager.h"
#include "game/training/ui_ingame.h"
#include "game/ui/coin_flight.h"

namespace rf {

std::filesystem::path AnimationFile(const std::string& name) {
    if (GameContent* content = GameContent::Current(); content && !content->Dir().empty())
        return content->AnimationFile(name);
    return DefaultContentDir() / "animations" / name;
}

namespace {

// ---- the boxer and the bag ----------------------------------------------------------------------

std::unique_ptr<SceneObject> BuildBag(int models) {
    auto base = SceneObject::CreateDetached("PunchingBag");
    base->transform()->SetLocalPosition({kBagHookX, kBagHookY, kBagHookZ});
    base->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("gym_bag.json")));
    for (int m = 1; m <= models; ++m) SceneObject::Place(BuildPunchingBag(m), base->transform());
    return base;
}

/// The scene file's boxer (his root and its components): his place in front of the bag and his
/// body forms, each bound to the bag it punches.
void DressBoxer(SceneObject& root, int forms, SceneObject* bag) {
    root.transform()->SetLocalPosition({kBoxerX, 0, kBoxerZ});
    root.transform()->SetLocalScale(Vector3(kBoxerScale));
    auto* psm = root.GetComponent<PlayerStateManager>();
    if (auto* boxing = root.GetComponent<PlayerBoxing>()) boxing->punchingBagBase = bag->transform();
    auto* bagAnim = bag->GetComponent<Animator>();
    for (int f = 1; f <= forms; ++f) {
        std::unique_ptr<SceneObject> model = BuildBoxerForm(f);
        const int look = std::min(f, kGymModelVariants);
        model->AddComponent<Animator>(
            AnimatorControllerLibrary::Get(AnimationFile("gym_boxer_form" + std::to_string(look) + ".json")));
        auto* action = model->AddComponent<PlayerAction>();
        action->punchingBagAnim = bagAnim;
        action->punchingBag = bag->transform();
        action->psm = psm;
        SceneObject::Place(std::move(model), root.transform());
    }
    DressBoxerForms(root);
}

}  // namespace

void BuildGymScene(Scene&) {
    GameContent* content = GameContent::Current();
    if (!content) {
        Debug::LogError("the gym needs the game content; the scene stays empty");
        return;
    }
    const SceneLayout& layout = content->Layout();

    SceneObject* data = SceneObject::Create("DataManager");
    content->LoadInto(*data->AddComponent<DataManager>());

    SceneFileErrors errors;
    SceneBuild gym = content->Scenes().Build(kGymSceneFile, errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
    UIIngame* ui = gym.Get<UIIngame>("Canvas/Hud");
    auto* gm = gym.Get<GameManager>("GameManager");
    SceneObject* boxer = gym.Find("Player");
    if (!ui || !gm || !boxer) {
        Debug::LogError(fmt::format(
            "{} has no Canvas/Hud with UIIngame, no GameManager or no Player; the gym stays empty", kGymSceneFile));
        return;
    }
    BuildSceneAudio(gym.Find("AudioManager"));
    BuildGymMetaScreens(gym);
    std::unique_ptr<SceneObject> bag = BuildBag(layout.bagModels);
    DressBoxer(*boxer, layout.formModels, bag.get());
    auto* wheel = gym.Get<FortuneWheelManager>("Canvas/LuckyWheel");
    SceneObject* canvasObj = gym.Find("Canvas");
    Transform* canvas = canvasObj ? canvasObj->transform() : nullptr;
    UIBase* header = gym.Get<UIBase>("Canvas/Hud/CurrencyHeader");
    SceneObject* settings = gym.Find("Canvas/SettingsPanel");
    SceneObject::Place(std::move(bag), nullptr);
    gym.Place();
    if (header && Application::IsDevMode()) AddHackButton(*header);

    SceneObject::Place(BuildGymRoom(), nullptr);
    // The language changed from the settings panel: the panel stays open in the new language.
    if (PlaySettings::TakeReopen())
        if (settings) settings->SetActive(true);

    // Prizes fly to the money counter over every screen.
    ParticleSystem* coins =
        canvas ? BuildCoinFx(canvas, canvas->Find("Hud/CurrencyHeader/MoneyCounter/Icon")) : nullptr;
    if (wheel) wheel->rewardFx = coins;
    if (coins && CoinFlight::Take()) {
        // The claim paid the reward as the gym loaded: the burst comes once the screen is laid out.
        coins->bursts = {{0.2f, 24}};
        coins->duration = 1;
        coins->Play();
    }
}

}  // namespace rf
