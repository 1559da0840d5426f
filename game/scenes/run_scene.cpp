// Scene 2, the run and the fights: scenes/run.json and its prefabs, with what data cannot hold
// added here: the board's slots and the round markers laid out by count, the boxer's procedural
// body forms, the content's templates and lists. Every control and readable element has a name
// unique among its siblings; the paths are listed in docs/automation.md.
#include "game/scenes/run_scene.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ui_particle.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/road_spawner.h"
#include "game/content/game_content.h"
#include "game/content/sound_table.h"
#include "game/core/data_manager.h"
#include "game/core/player_pref_save.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/meta/audio_manager.h"
#include "game/meta/background_music.h"
#include "game/meta/meta_builders.h"
#include "game/run/chest_reward.h"
#include "game/run/game_fight_manager.h"
#include "game/run/list_id.h"
#include "game/run/merge_obj.h"
#include "game/run/merge_slot.h"
#include "game/run/player_merge.h"
#include "game/run/player_move.h"
#include "game/run/randomize_reward.h"
#include "game/run/ui_merge.h"
#include "game/run/weapon_slot.h"
#include "game/scenes/fight_scene.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/gym_scene.h"
#include "game/scenes/meta_screens.h"
#include "game/scenes/outfit_models.h"
#include "game/scenes/run_models.h"
#include "game/scenes/scene_audio.h"

namespace rf {

namespace {

// ---- computed layout, in reference units (the rest of the screen is in scenes/run.json) -------
// A bottom banner ad takes up to 150 units: the board starts above it.
constexpr float kBannerClearance = 165;
constexpr int kSlotsPerRow = 4;
constexpr float kSlotPitch = 235;
constexpr float kBoardPadding = 30;
constexpr float kMarkerPitch = 112;

// ---- the models --------------------------------------------------------------------------------
constexpr const char* kHandPath = "Body/Torso/ArmR/ForearmR/GloveR";
// The forms face +x as built; on the road the boxer faces +z and his opponents face him.
constexpr float kFaceRoad = -90;
constexpr float kFaceBoxer = 90;
// An opponent's trigger reaches out in front of him, so the boxer stops a step away.
constexpr Vector3 kEncounterTriggerCenter{0, 1, -1.6f};
constexpr Vector3 kEncounterTriggerSize{2.4f, 2, 1.4f};
constexpr Vector3 kChestTriggerCenter{0, 1, -1.2f};

std::string Indexed(const char* base, int k) { return base + std::to_string(k); }

// ---- templates ---------------------------------------------------------------------------------

SceneObject* DetachedPlace(std::unique_ptr<SceneObject> o, SceneObject& parent) {
    return SceneObject::Place(std::move(o), parent.transform());
}

void DressEncounter(SceneObject& e, bool chest, int forms) {
    auto* trigger = e.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = kEncounterTriggerCenter;
    trigger->size = kEncounterTriggerSize;
    if (chest) {
        trigger->center = kChestTriggerCenter;
        auto* reward = e.AddComponent<ChestReward>();
        SceneObject* model = DetachedPlace(BuildChestModel(), e);
        model->transform()->SetLocalEulerAngles({0, 180, 0});
        reward->anim = model->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("run_chest.json")));
        model->AddComponent<ChestRewardAnim>();
        return;
    }
    // Every body form, the first shown; the fight picks the one of the enemy's row.
    for (int f = 1; f <= forms; ++f) {
        std::unique_ptr<SceneObject> form = BuildBoxerForm(f);
        DressAsEnemy(*form);
        DressCharacter(*form, false);
        form->transform()->SetLocalEulerAngles({0, kFaceBoxer, 0});
        form->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("run_boxer.json")));
        form->SetActive(f == 1);
        DetachedPlace(std::move(form), e);
    }
}

}  // namespace

void DressRunTemplates() {
    GameContent* content = GameContent::Current();
    if (!content) return;
    TemplateLibrary& lib = content->Templates();
    const std::vector<Ref<SceneObject>>& weapons = lib.WeaponList();
    for (std::size_t id = 0; id < weapons.size(); ++id) {
        SceneObject* w = weapons[id].Get();
        if (!w || w->transform()->Find("Model")) continue;
        const SceneObject* item = lib.Item(static_cast<int>(id)).Get();
        const MergeObj* m = item ? item->GetComponent<MergeObj>() : nullptr;
        DetachedPlace(BuildWeaponModel(static_cast<int>(id), m ? m->tier : 0, m && m->ultimate), *w);
    }
    for (EncounterKind kind : {EncounterKind::Enemy, EncounterKind::Boss, EncounterKind::Chest}) {
        SceneObject* e = lib.Encounter(kind).Get();
        if (!e || e->GetComponent<BoxCollider>()) continue;
        DressEncounter(*e, kind == EncounterKind::Chest, content->Layout().formModels);
    }
}

namespace {

constexpr const char* kSceneFile = kSceneFiles[2];

constexpr const char* kBoard = "Canvas/Hud/MergeDisplay";

/// A prefab copy named `name` at `pos` under `parent` (all still detached).
SceneObject* PlacePrefab(const char* file, const std::string& name, SceneObject& parent, Vector2 pos,
                         SceneFileErrors& errors) {
    std::unique_ptr<SceneObject> o = GameContent::Current()->Scenes().BuildPrefab(file, errors);
    if (!o) return nullptr;
    o->SetName(name);
    SceneObject* placed = DetachedPlace(std::move(o), parent);
    if (RectTransform* r = AsRect(placed->transform())) r->SetAnchoredPosition(pos);
    return placed;
}

Vector2 SlotPosition(int k, int rows) {
    const int col = k % kSlotsPerRow, row = k / kSlotsPerRow;
    const float x = (static_cast<float>(col) - (kSlotsPerRow - 1) * 0.5f) * kSlotPitch;
    const float y = ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * kSlotPitch;
    return {x, y};
}

/// The board's slots, as many as the layout asks for, in rows of four: each slot's frame, the
/// slot itself and what it shows over its item are three copies laid at the same spot in the
/// board's three layers, and the slot is wired to the other two.
void LayOutBoard(SceneBuild& b, int slots, SceneFileErrors& errors) {
    SceneObject* board = b.Find(kBoard);
    SceneObject* frames = b.Find(std::string(kBoard) + "/Frames");
    SceneObject* area = b.Find(std::string(kBoard) + "/MergeArea");
    SceneObject* locks = b.Find(std::string(kBoard) + "/LockArea");
    if (!board || !frames || !area || !locks) {
        Debug::LogError("the run's scene file has no board; the run has no slots");
        return;
    }
    const int rows = (slots + kSlotsPerRow - 1) / kSlotsPerRow;
    const Vector2 size{kSlotsPerRow * kSlotPitch + kBoardPadding,
                       static_cast<float>(rows) * kSlotPitch + kBoardPadding};
    if (RectTransform* rect = AsRect(board->transform())) {
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition({0, kBannerClearance + size.y * 0.5f});
    }
    // The booster stands above the board's right end, level with the weapon slot on the left.
    if (SceneObject* booster = b.Find("Canvas/Hud/BtnWeapon"))
        if (RectTransform* r = AsRect(booster->transform()))
            r->SetAnchoredPosition({-170, kBannerClearance + size.y + 30 + 125});
    // Under the chest panel only the board takes taps (room is made there for a pick): the
    // panel's shield covers the screen from the board's top edge up, over the gear and the
    // booster.
    if (SceneObject* shield = b.Find("Canvas/ChestReward/TapShield")) {
        if (RectTransform* r = AsRect(shield->transform())) {
            const float boardTop = kBannerClearance + size.y;
            r->SetAnchors({0, 0}, {1, 1});
            r->SetSizeDelta({0, -boardTop});
            r->SetAnchoredPosition({0, boardTop * 0.5f});
        }
    }
    for (int k = 0; k < slots; ++k) {
        const Vector2 at = SlotPosition(k, rows);
        const std::string name = Indexed("Slot", k);
        SceneObject* frame = PlacePrefab("prefabs/run/slot_frame.json", name, *frames, at, errors);
        SceneObject* slotObj = PlacePrefab("prefabs/run/board_slot.json", name, *area, at, errors);
        SceneObject* info = PlacePrefab("prefabs/run/slot_info.json", name, *locks, at, errors);
        MergeSlot* slot = slotObj ? slotObj->GetComponent<MergeSlot>() : nullptr;
        if (!slot || !frame || !info) continue;
        slot->frame = frame->transform()->Find("Tiers");
        // Parts a changed prefab may lack stay unset (the slot shows less), never a crash.
        Transform* shows = info->transform();
        const auto part = [shows](const char* path) -> SceneObject* {
            Transform* t = shows->Find(path);
            return t ? t->gameObject() : nullptr;
        };
        slot->txtLevelNo = part("TxtLevelNo") ? part("TxtLevelNo")->GetComponent<Text>() : nullptr;
        slot->statBox = part("StatBox");
        slot->txtStat = part("StatBox/TxtStat") ? part("StatBox/TxtStat")->GetComponent<Text>() : nullptr;
        slot->lockSlot = part("Lock");
        slot->mergeVFX = part("MergeVFX") ? part("MergeVFX")->GetComponent<ParticleSystem>() : nullptr;
    }
}

/// The round markers, centred on the encounters of the level being played (the others hidden).
void LayOutMarkers(SceneBuild& b, int markers, int shown, SceneFileErrors& errors) {
    SceneObject* strip = b.Find("Canvas/Hud/LevelDisplay");
    if (!strip) return;
    const int row = std::clamp(shown, 1, markers);
    for (int k = 0; k < markers; ++k) {
        const float x = (static_cast<float>(k) - static_cast<float>(row - 1) * 0.5f) * kMarkerPitch;
        PlacePrefab("prefabs/run/round_marker.json", Indexed("Marker", k), *strip, {x, 0}, errors);
    }
}

/// The boxer's five body forms under his root, facing down the road; answers each form's hand.
std::vector<Ref<Transform>> AddBodyForms(SceneObject& root, int forms) {
    std::vector<Ref<Transform>> hands;
    for (int f = 1; f <= forms; ++f) {
        std::unique_ptr<SceneObject> model = BuildBoxerForm(f);
        model->transform()->SetLocalEulerAngles({0, kFaceRoad, 0});
        model->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("run_boxer.json")));
        Transform* hand = model->transform()->Find(kHandPath);
        if (!hand) Debug::Error("the boxer's form {} has no hand at {}", f, kHandPath);
        hands.emplace_back(hand);
        DetachedPlace(std::move(model), root);
    }
    return hands;
}

}  // namespace

void BuildRunScene(Scene&) {
    GameContent* content = GameContent::Current();
    if (!content) {
        Debug::LogError("the run needs the game content; the scene stays empty");
        return;
    }
    const SceneLayout& layout = content->Layout();
    DressRunTemplates();
    TemplateLibrary& lib = content->Templates();

    SceneObject* data = SceneObject::Create("DataManager");
    DataManager* dm = data->AddComponent<DataManager>();
    content->LoadInto(*dm);
    SceneFileErrors errors;
    SceneBuild b = content->Scenes().Build(kSceneFile, errors);
    AudioManager* audio = BuildSceneAudio(b.Find("AudioManager"));
    // The run's track follows the boxer: the merge track on the board, the fight track in a fight.
    BackgroundMusic* music = nullptr;
    if (Transform* source = audio ? audio->transform()->Find("Music") : nullptr) {
        music = source->gameObject()->AddComponent<BackgroundMusic>();
        music->clips = InstalledSoundTable().music;
    }
    LayOutBoard(b, layout.boardSlots, errors);
    if (SceneObject* hud = b.Find("Canvas/Hud"); hud && b.Find(kBoard)) {
        Transform* area = b.Find(std::string(kBoard) + "/MergeArea")->transform();
        BuildTutorialOverlay(hud->transform(), *AsRect(b.Find(kBoard)->transform()),
                             area->ChildCount() > 1 ? AsRect(area->GetChild(0)) : nullptr,
                             area->ChildCount() > 1 ? AsRect(area->GetChild(1)) : nullptr,
                             AsRect(b.Find(std::string(kBoard) + "/WeaponSlot")->transform()));
    }
    LayOutMarkers(b, layout.roundMarkers,
                  static_cast<int>(dm->LevelRow(PlayerPrefSave::LevelCurrent()).dataSpawn.size()), errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());

    // What data cannot hold: the content's templates and lists, the procedural models, the
    // authored run speed.
    if (auto* ids = b.Get<ListId>("ListId"))
        for (const Ref<SceneObject>& item : lib.MergeObjs())
            ids->mergeObjs.emplace_back(item ? item->GetComponent<MergeObj>() : nullptr);
    auto* ui = b.Get<UIMerge>("Canvas/Hud");
    if (ui)
        for (std::size_t i = 0; i < content->AuthoredLevels().size(); ++i)
            ui->weaponSprite.push_back({content->UltimateWeapons(static_cast<int>(i))});
    if (SceneObject* hud = b.Find("Canvas/Hud")) BuildCurrencyHeader(hud->transform());
    if (auto* road = b.Get<RoadSpawner>("Road")) {
        Ref<SceneObject> chunk = lib.Find("RoadChunk");
        if (!chunk) chunk = &lib.Add("RoadChunk", BuildRoadChunk());
        road->chunkTemplate = chunk;
    }
    if (SceneObject* player = b.Find("Player")) {
        const std::vector<Ref<Transform>> hands = AddBodyForms(*player, layout.formModels);
        DressBoxerForms(*player);
        auto* move = player->GetComponent<PlayerMove>();
        if (move) move->speed = layout.runSpeed;
        if (music) music->pfsm = player->GetComponent<StateManager<PlayerState>>();
        auto* slot = b.Get<WeaponSlot>(std::string(kBoard) + "/WeaponSlot");
        if (slot) {
            slot->playerHand = hands;
            slot->weaponList = lib.WeaponList();
        }
        BuildFight(b);
    }
    b.Place();
}

}  // namespace rf
