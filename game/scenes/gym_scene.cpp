// Scene 1, the training gym. The effects, the HUD with its counters and pacing widgets, the
// controller, the camera and the lights are data (scenes/gym.json and the prefabs it names);
// this file adds what data cannot: the content's level copy, the sound service, the model
// generators of the boxer, the bag and the room, the bindings between the HUD and the boxer
// they make, and the development run's hack button. The paths are listed in
// docs/automation.md.
//
// A new screen is one prefab file (data/prefabs/...) plus its component: the component names its
// fields in its description, the prefab sets them and binds its buttons by operation name, and
// the scene file (or a Ref {"prefab": file}) brings it in. Nothing else is edited.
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

SceneObject* BuildBag(int models) {
    auto base = SceneObject::CreateDetached("PunchingBag");
    base->transform()->SetLocalPosition({kBagHookX, kBagHookY, kBagHookZ});
    base->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("gym_bag.json")));
    for (int m = 1; m <= models; ++m) SceneObject::Place(BuildPunchingBag(m), base->transform());
    return SceneObject::Place(std::move(base), nullptr);
}

SceneObject* BuildBoxer(int forms, SceneObject* bag) {
    auto root = SceneObject::CreateDetached("Player");
    root->SetTag("Player");
    root->transform()->SetLocalPosition({kBoxerX, 0, kBoxerZ});
    root->transform()->SetLocalScale(Vector3(kBoxerScale));
    auto* psm = root->AddComponent<PlayerStateManager>();
    auto* boxing = root->AddComponent<PlayerBoxing>();
    boxing->punchingBagBase = bag->transform();
    root->AddComponent<PlayerFullPower>();
    root->AddComponent<PlayerIdle>();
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
        SceneObject::Place(std::move(model), root->transform());
    }
    return SceneObject::Place(std::move(root), nullptr);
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

    AudioManager* audio = BuildSceneAudio();

    SceneFileErrors errors;
    SceneBuild gym = content->Scenes().Build(kGymSceneFile, errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
    UIIngame* ui = gym.Get<UIIngame>("Canvas/Hud");
    auto* gm = gym.Get<GameManager>("GameManager");
    if (!ui || !gm) {
        Debug::LogError(
            fmt::format("{} has no Canvas/Hud with UIIngame or no GameManager; the gym stays empty", kGymSceneFile));
        return;
    }
    BuildGymMetaScreens(gym);
    if (audio) {
        // The sound service is made by code, so its volume actions are bound here, ahead of
        // the toggles' own switch of looks: each look sets the volume it stands for.
        audio->btnMusic = gym.Find("Canvas/SettingsPanel/Window/BtnMusic");
        audio->btnSound = gym.Find("Canvas/SettingsPanel/Window/BtnSound");
        const struct {
            const char* look;
            const char* op;
            double volume;
        } kVolumeLooks[] = {{"BtnMusic/Off", "OnChangeVolumeMusic", 1.0},
                            {"BtnMusic/On", "OnChangeVolumeMusic", 0.0},
                            {"BtnSound/Off", "OnChangeVolumeSound", 1.0},
                            {"BtnSound/On", "OnChangeVolumeSound", 0.0}};
        for (const auto& v : kVolumeLooks) {
            if (Button* b = gym.Get<Button>(std::string("Canvas/SettingsPanel/Window/") + v.look)) {
                auto& actions = b->onClick.Actions();
                actions.insert(actions.begin(),
                               ActionList::Action{nullptr, Ref<Component>(audio), v.op, {Json(v.volume)}});
            }
        }
    }
    auto* wheel = gym.Get<FortuneWheelManager>("Canvas/LuckyWheel");
    SceneObject* canvasObj = gym.Find("Canvas");
    Transform* canvas = canvasObj ? canvasObj->transform() : nullptr;
    Button* tapArea = gym.Get<Button>("Canvas/TapArea");
    Button* power = gym.Get<Button>("Canvas/Hud/BtnPowerfull");
    UIBase* header = gym.Get<UIBase>("Canvas/Hud/CurrencyHeader");
    gym.Place();
    if (header && Application::IsDevMode()) AddHackButton(*header);

    SceneObject* bag = BuildBag(layout.bagModels);
    SceneObject* boxer = BuildBoxer(layout.formModels, bag);
    DressBoxerForms(*boxer);
    auto* boxing = boxer->GetComponent<PlayerBoxing>();
    ui->player = boxer->transform();
    if (tapArea) tapArea->onClick.AddListener(boxing, "HittingTheSandbag");
    if (power) power->onClick.AddListener(boxing, "ThrowCombo");

    SceneObject::Place(BuildGymRoom(), nullptr);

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
