// Scene 2, the run and the fights, assembled from the content and the run's models. Every
// control and readable element has a name unique among its siblings; the paths are listed in
// docs/automation.md.
#include "game/scenes/run_scene.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ui_particle.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/world/road_spawner.h"
#include "game/content/game_content.h"
#include "game/core/data_manager.h"
#include "game/core/player_fight_state_manager.h"
#include "game/core/player_pref_save.h"
#include "game/fight/game_fight_manager.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/meta/meta_builders.h"
#include "game/run/chest_reward.h"
#include "game/run/list_id.h"
#include "game/run/merge_obj.h"
#include "game/run/merge_slot.h"
#include "game/run/player_merge.h"
#include "game/run/player_move.h"
#include "game/run/randomize_reward.h"
#include "game/run/ui_merge.h"
#include "game/run/weapon_slot.h"
#include "game/run/weapon_stat.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/gym_scene.h"
#include "game/scenes/meta_screens.h"
#include "game/scenes/outfit_models.h"
#include "game/scenes/run_models.h"
#include "game/ui/canvas_reference_scaler.h"
#include "game/scenes/scene_audio.h"
#include "game/scenes/ui_build.h"

namespace rf {

using namespace scene_ui;

namespace {

// ---- the screen, in reference units from the bottom edge --------------------------------------
// A bottom banner ad takes up to 150 units: the board starts above it.
constexpr float kBannerClearance = 165;
constexpr int kSlotsPerRow = 4;
constexpr float kSlotPitch = 235;
constexpr float kSlotSize = 215;
constexpr float kFrameSize = 205;
constexpr float kBoardPadding = 30;
constexpr float kWeaponSlotSize = 230;
constexpr float kMarkerPitch = 112;
constexpr int kMarkerIcons = 5;  // enemy, current, passed, chest, boss

// ---- the world ---------------------------------------------------------------------------------
constexpr float kEncounterAhead = 26;      // the spawn point, ahead of the boxer
constexpr int kRoadChunks = 10;
constexpr int kRoadChunksBehind = 2;
constexpr const char* kHandPath = "Body/Torso/ArmR/ForearmR/GloveR";
// The forms face +x as built; on the road the boxer faces +z and his opponents face him.
constexpr float kFaceRoad = -90;
constexpr float kFaceBoxer = 90;
// An opponent's trigger reaches out in front of him, so the boxer stops a step away.
constexpr Vector3 kEncounterTriggerCenter{0, 1, -1.6f};
constexpr Vector3 kEncounterTriggerSize{2.4f, 2, 1.4f};

// ---- palette -----------------------------------------------------------------------------------
constexpr Color kPanel = Color::Hex(0x1B2340, 0.85f);
constexpr Color kSlotBack = Color::Hex(0x2B3560, 0.9f);
constexpr Color kGold = Color::Hex(0xFFC83D);
constexpr Color kGreen = Color::Hex(0x43A047);
constexpr Color kBlue = Color::Hex(0x1E88E5);
constexpr Color kRed = Color::Hex(0xE53935);

std::string Indexed(const char* base, int k) { return base + std::to_string(k); }

// ---- templates ---------------------------------------------------------------------------------

SceneObject* DetachedPlace(std::unique_ptr<SceneObject> o, SceneObject& parent) { return SceneObject::Place(std::move(o), parent.transform()); }

void DressEncounter(SceneObject& e, bool chest, int forms) {
    auto* trigger = e.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = kEncounterTriggerCenter;
    trigger->size = kEncounterTriggerSize;
    if (chest) {
        trigger->center = {0, 1, -1.2f};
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

// ---- the board ---------------------------------------------------------------------------------

Vector2 SlotPosition(int k, int rows) {
    const int col = k % kSlotsPerRow, row = k / kSlotsPerRow;
    const float x = (static_cast<float>(col) - (kSlotsPerRow - 1) * 0.5f) * kSlotPitch;
    const float y = ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * kSlotPitch;
    return {x, y};
}

std::unique_ptr<SceneObject> MergeVfxTemplate() {
    auto o = SceneObject::CreateDetachedWith<RectTransform>("MergeVFX");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.4f;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, 24}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.3f;
    ps->startLifetime = {0.3f, 0.55f};
    ps->startSpeed = {2.0f, 4.0f};
    ps->startSize = {0.12f, 0.25f};
    ps->startColor = {Color::Hex(0xFFF59D), Color::Hex(0xFFB300)};
    auto* ui = o->AddComponent<UIParticle>();
    ui->particles = {ps};
    ui->scale3D = Vector3(55);
    return o;
}

struct Board {
    SceneObject* display = nullptr;
    Transform* mergeArea = nullptr;
    Transform* lockArea = nullptr;
    SceneObject* weaponSlot = nullptr;
};

Board BuildBoard(Transform* hud, int slots) {
    Board b;
    const int rows = (slots + kSlotsPerRow - 1) / kSlotsPerRow;
    const Vector2 size{kSlotsPerRow * kSlotPitch + kBoardPadding, static_cast<float>(rows) * kSlotPitch + kBoardPadding};
    b.display = ImageBox("MergeDisplay", hud, {{0.5f, 0}, {0, kBannerClearance + size.y * 0.5f}, size}, kPanel, "panel", 36);
    Transform* board = b.display->transform();

    // The weapon slot sits above the board's left end, clear of the boxer in the middle: drop a
    // weapon here to fight.
    b.weaponSlot = ImageBox("WeaponSlot", board, {{0, 1}, {kWeaponSlotSize * 0.5f + 20, 30 + kWeaponSlotSize * 0.5f}, {kWeaponSlotSize, kWeaponSlotSize}},
                            Color::Hex(0xFF7043, 0.92f), "button", 40);
    Icon("Icon", b.weaponSlot->transform(), {{0.5f, 0.5f}, {0, 18}, {120, 120}}, "fist", Color::Hex(0xFFFFFF, 0.9f));
    Label("Label", b.weaponSlot->transform(), {{0.5f, 0.5f}, {0, -78}, {220, 50}}, "DROP WEAPON", 30, Color::White(), true);

    SceneObject* frames = Box("Frames", board, {{0.5f, 0.5f}, {0, 0}, size});
    SceneObject* area = Box("MergeArea", board, {{0.5f, 0.5f}, {0, 0}, size});
    SceneObject* locks = Box("LockArea", board, {{0.5f, 0.5f}, {0, 0}, size});
    b.mergeArea = area->transform();
    b.lockArea = locks->transform();
    for (int k = 0; k < slots; ++k) {
        const Vector2 at = SlotPosition(k, rows);
        SceneObject* frame = ImageBox(Indexed("Slot", k), frames->transform(), {{0.5f, 0.5f}, at, {kSlotSize, kSlotSize}}, kSlotBack,
                                      "panel", 30);
        frame->GetComponent<Image>()->raycastTarget = false;
        SceneObject* tiers = Box("Tiers", frame->transform(), {{0.5f, 0.5f}, {0, 0}, {kFrameSize, kFrameSize}});
        for (int t = 0; t < 6; ++t) {
            SceneObject* tier = ImageBox(Indexed("Tier", t), tiers->transform(), {{0.5f, 0.5f}, {0, 0}, {kFrameSize, kFrameSize}},
                                         Color::White(), "tier_" + std::to_string(t));
            tier->GetComponent<Image>()->raycastTarget = false;
            tier->SetActive(t == 0);
        }

        // The slot itself: a clear drop target whose only child is its item.
        SceneObject* slotObj = Box(Indexed("Slot", k), b.mergeArea, {{0.5f, 0.5f}, at, {kSlotSize, kSlotSize}});
        AddImage(slotObj, Color::Clear(), "");

        SceneObject* info = Box(Indexed("Slot", k), b.lockArea, {{0.5f, 0.5f}, at, {kSlotSize, kSlotSize}});
        Text* lv = Label("TxtLevelNo", info->transform(), {{0.5f, 1}, {0, -24}, {200, 40}}, "Lvl: 1", 30, Color::White(), true);
        SceneObject* box = ImageBox("StatBox", info->transform(), {{0.5f, 0}, {0, 28}, {120, 44}}, Color::Hex(0x111827, 0.85f), "panel", 14);
        box->GetComponent<Image>()->raycastTarget = false;
        Text* stat = Label("TxtStat", box->transform(), {{0.5f, 0.5f}, {0, 0}, {120, 44}}, "0", 30, kGold, true);
        SceneObject* lock = ImageBox("Lock", info->transform(), {{0.5f, 0.5f}, {0, 0}, {kFrameSize, kFrameSize}},
                                     Color::Hex(0x000000, 0.55f), "panel", 28);
        lock->GetComponent<Image>()->raycastTarget = false;
        Icon("Icon", lock->transform(), {{0.5f, 0.5f}, {0, 0}, {96, 96}}, "lock")->GetComponent<Image>()->raycastTarget = false;
        lock->SetActive(false);
        SceneObject* vfx = SceneObject::Place(MergeVfxTemplate(), info->transform());

        auto* slot = slotObj->AddComponent<MergeSlot>();
        slot->txtLevelNo = lv;
        slot->frame = tiers->transform();
        slot->txtStat = stat;
        slot->statBox = box;
        slot->lockSlot = lock;
        slot->mergeVFX = vfx->GetComponent<ParticleSystem>();
        slot->Refresh();
    }
    return b;
}

// ---- the rest of the screen ----------------------------------------------------------------------

/// The markers sit centred on the encounters of the level being played (the others stay hidden).
void BuildMarkers(Transform* hud, UIMerge& ui, int markers, int shown) {
    SceneObject* strip = Box("LevelDisplay", hud, {{0.5f, 1}, {0, -300}, {kMarkerPitch * static_cast<float>(markers), 100}});
    const char* icons[kMarkerIcons] = {"fist", "star", "check", "chest", "skull"};
    const char* names[kMarkerIcons] = {"Enemy", "Current", "Passed", "Chest", "Boss"};
    const Color colors[kMarkerIcons] = {Color::White(), kGold, kGreen, Color::White(), kRed};
    for (int k = 0; k < markers; ++k) {
        const int row = std::clamp(shown, 1, markers);
        const float x = (static_cast<float>(k) - static_cast<float>(row - 1) * 0.5f) * kMarkerPitch;
        SceneObject* m = ImageBox(Indexed("Marker", k), strip->transform(), {{0.5f, 0.5f}, {x, 0}, {92, 92}}, kPanel, "circle");
        m->GetComponent<Image>()->raycastTarget = false;
        for (int i = 0; i < kMarkerIcons; ++i) {
            const float size = i == UIMerge::kCurrent ? 88.0f : 66.0f;
            SceneObject* icon = Icon(names[i], m->transform(), {{0.5f, 0.5f}, {0, 0}, {size, size}}, icons[i], colors[i]);
            icon->GetComponent<Image>()->raycastTarget = false;
            icon->SetActive(false);
        }
    }
    ui.levelDisplay = strip->transform();
}

void BuildBooster(Transform* hud, UIMerge& ui, float y) {
    Button* b = ButtonBox("BtnWeapon", hud, {{1, 0}, {-170, y}, {230, 250}}, kBlue, &ui, "BtnWeaponBooster");
    Transform* t = b->transform();
    Icon("Picture", t, {{0.5f, 0.5f}, {0, 40}, {120, 120}}, "item_33");
    Label("TxtTitle", t, {{0.5f, 0.5f}, {0, -45}, {220, 44}}, "ULTIMATE", 32, Color::White(), true);
    Icon("AdIcon", t, {{1, 1}, {-24, -24}, {54, 54}}, "ad");
    SceneObject* bar = ImageBox("Bar", t, {{0.5f, 0}, {0, 32}, {190, 30}}, Color::Hex(0x0D1330, 0.8f), "panel", 12);
    SceneObject* fill = ImageBox("Fill", bar->transform(), {{0.5f, 0.5f}, {0, 0}, {180, 22}}, kGold, "bar", 10);
    Image* img = fill->GetComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->raycastTarget = false;
    bar->GetComponent<Image>()->raycastTarget = false;
    b->gameObject()->SetActive(false);
    ui.btnWeapon = b->gameObject();
    ui.btnWeaponBar = img;
}

SceneObject* BuildChestPanel(Transform* canvas, Transform* mergeArea) {
    SceneObject* panel = Stretch("ChestReward", canvas);
    AddImage(panel, Color(0, 0, 0, 0.65f), "");
    // Made hidden: every showing hands out the level's next offer.
    panel->SetActive(false);
    auto* reward = panel->AddComponent<RandomizeReward>();
    reward->mergeArea = mergeArea;
    const char* prices[RandomizeReward::kOffers] = {"FREE", "FREE", "WATCH"};
    for (int k = 0; k < RandomizeReward::kOffers; ++k) {
        const float x = (static_cast<float>(k) - 1) * 330;
        Button* offer = ButtonBox(Indexed("Offer", k), panel->transform(), {{0.5f, 0.5f}, {x, -20}, {300, 400}},
                                  k == RandomizeReward::kAdOffer ? Color::Hex(0x7E57C2) : kBlue, reward, "BtnChose", {Json(k)});
        Transform* t = offer->transform();
        SceneObject* frames = Box("Frames", t, {{0.5f, 0.5f}, {0, 40}, {kFrameSize, kFrameSize}});
        for (int f = 0; f < 6; ++f) {
            SceneObject* tier = ImageBox(Indexed("Tier", f), frames->transform(), {{0.5f, 0.5f}, {0, 0}, {kFrameSize, kFrameSize}},
                                         Color::White(), "tier_" + std::to_string(f));
            tier->GetComponent<Image>()->raycastTarget = false;
            tier->SetActive(false);
        }
        SceneObject* slot = Box("ItemSlot", t, {{0.5f, 0.5f}, {0, 40}, {kFrameSize, kFrameSize}});
        reward->itemSlotList.emplace_back(slot->transform());
        if (k == RandomizeReward::kAdOffer)
            Icon("AdIcon", t, {{0.5f, 0}, {-70, 60}, {56, 56}}, "ad");
        Label("TxtPrice", t, {{0.5f, 0}, {k == RandomizeReward::kAdOffer ? 25.0f : 0.0f, 60}, {200, 56}}, prices[k], 40, Color::White(), true);
    }
    Label("TxtTitle", panel->transform(), {{0.5f, 0.5f}, {0, 300}, {900, 90}}, "CHOOSE YOUR REWARD", 64, kGold, true);
    return panel;
}

// ---- the world -----------------------------------------------------------------------------------

struct Boxer {
    SceneObject* root = nullptr;
    std::vector<Ref<Transform>> hands;
};

Boxer BuildBoxer(int forms) {
    Boxer b;
    auto root = SceneObject::CreateDetached("Player");
    root->SetTag("Player");
    root->AddComponent<PlayerFightStateManager>();
    auto* body = root->AddComponent<BoxCollider>();
    body->center = {0, 1, 0};
    body->size = {0.8f, 2, 0.8f};
    root->AddComponent<PlayerMove>();
    root->AddComponent<PlayerMerge>();
    root->AddComponent<PlayerFight>();
    root->AddComponent<PlayerWin>();
    root->AddComponent<PlayerLose>();
    for (int f = 1; f <= forms; ++f) {
        std::unique_ptr<SceneObject> model = BuildBoxerForm(f);
        model->transform()->SetLocalEulerAngles({0, kFaceRoad, 0});
        model->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("run_boxer.json")));
        Transform* hand = model->transform()->Find(kHandPath);
        if (!hand) Debug::Error("the boxer's form {} has no hand at {}", f, kHandPath);
        b.hands.emplace_back(hand);
        SceneObject::Place(std::move(model), root->transform());
    }
    b.root = SceneObject::Place(std::move(root), nullptr);
    DressBoxerForms(*b.root);
    return b;
}

struct Road {
    RoadSpawner* spawner = nullptr;
    Transform* encounterSpawner = nullptr;
};

Road BuildRoad(Transform* follow) {
    TemplateLibrary& lib = GameContent::Current()->Templates();
    Ref<SceneObject> chunk = lib.Find("RoadChunk");
    if (!chunk) chunk = &lib.Add("RoadChunk", BuildRoadChunk());
    SceneObject* roadObj = SceneObject::Create("Road");
    Road r;
    SceneObject* cam = SceneObject::Create("Main Camera", roadObj->transform());
    cam->SetTag("MainCamera");
    // Behind and above the boxer, tilted so that he stands just above the board and the road
    // runs up to the horizon under the level caption.
    cam->transform()->SetLocalPosition({0, 6.5f, -10.5f});
    cam->transform()->SetLocalEulerAngles({25, 0, 0});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 110;
    c->backgroundColor = Color::Hex(0x8FD3FF);
    SceneObject* spawn = SceneObject::Create("EncounterSpawner", roadObj->transform());
    spawn->transform()->SetLocalPosition({0, 0, kEncounterAhead});
    r.encounterSpawner = spawn->transform();
    r.spawner = roadObj->AddComponent<RoadSpawner>();
    r.spawner->chunkTemplate = chunk;
    r.spawner->chunkLength = kRoadChunkLength;
    r.spawner->chunkCount = kRoadChunks;
    r.spawner->chunkBehind = kRoadChunksBehind;
    r.spawner->follow = follow;
    return r;
}

void BuildLights() {
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    auto* l = sun->AddComponent<Light>();
    l->color = Color::Hex(0xFFF3E0);
    l->intensity = 1.0f;
    SceneObject* ambient = SceneObject::Create("Ambient");
    auto* a = ambient->AddComponent<Light>();
    a->type = LightType::Ambient;
    a->intensity = 0.5f;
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
    BuildSceneAudio();

    SceneObject* ids = SceneObject::Create("ListId");
    auto* list = ids->AddComponent<ListId>();
    for (const Ref<SceneObject>& item : lib.MergeObjs()) list->mergeObjs.emplace_back(item ? item->GetComponent<MergeObj>() : nullptr);

    SceneObject* registry = SceneObject::Create("GameFightManager");
    auto* gfm = registry->AddComponent<GameFightManager>();

    // The screen.
    SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasReferenceScaler>();
    SceneObject* hudObj = Stretch("Hud", canvas->transform());
    Transform* hud = hudObj->transform();
    // Made hidden so the screen starts with its references set.
    hudObj->SetActive(false);
    auto* ui = hudObj->AddComponent<UIMerge>();
    gfm->uiMerge = ui;
    BuildCurrencyHeader(hud);
    ui->txtLevelNo = Label("TxtLevelNo", hud, {{0.5f, 1}, {0, -200}, {600, 90}}, "LEVEL 1", 72, Color::White(), true);
    BuildMarkers(hud, *ui, layout.roundMarkers,
                 static_cast<int>(dm->LevelRow(PlayerPrefSave::LevelCurrent()).dataSpawn.size()));
    const Board board = BuildBoard(hud, layout.boardSlots);
    const float boardTop = kBannerClearance + board.display->GetComponent<RectTransform>()->SizeDelta().y;
    BuildBooster(hud, *ui, boardTop + 30 + 125);
    BuildTutorialOverlay(hud, *board.display->GetComponent<RectTransform>(), dynamic_cast<RectTransform*>(board.mergeArea->GetChild(0)),
                         dynamic_cast<RectTransform*>(board.mergeArea->GetChild(1)), board.weaponSlot->GetComponent<RectTransform>());
    SceneObject* fighting = Box("FightinArea", hud, {{0.5f, 0}, {0, kBannerClearance + 200}, {1000, 400}});
    fighting->SetActive(false);
    ui->mergeArea = board.mergeArea;
    for (std::size_t i = 0; i < content->AuthoredLevels().size(); ++i)
        ui->weaponSprite.push_back({content->UltimateWeapons(static_cast<int>(i))});
    ui->chestReward = BuildChestPanel(canvas->transform(), board.mergeArea);

    // The road and the boxer.
    const Boxer boxer = BuildBoxer(layout.formModels);
    const Road road = BuildRoad(boxer.root->transform());
    auto* pfsm = boxer.root->GetComponent<PlayerFightStateManager>();
    auto* move = boxer.root->GetComponent<PlayerMove>();
    move->pfsm = pfsm;
    move->encounterSpawner = road.encounterSpawner;
    move->speed = layout.runSpeed;
    move->weaponSlot = board.weaponSlot;
    move->road = road.spawner;
    move->mergeDisplay = board.display->transform();
    move->mergeArea = board.mergeArea;
    move->fightinArea = fighting->transform();
    move->lockArea = board.lockArea;
    auto* merge = boxer.root->GetComponent<PlayerMerge>();
    merge->mergeDisplay = board.display->transform();
    merge->mergeArea = board.mergeArea;
    merge->fightinArea = fighting->transform();
    merge->lockArea = board.lockArea;
    merge->weaponSlot = board.weaponSlot;
    merge->road = road.spawner;
    auto* slot = board.weaponSlot->AddComponent<WeaponSlot>();
    slot->pfsm = pfsm;
    slot->mergeDisplay = board.display->transform();
    slot->mergeArea = board.mergeArea;
    slot->fightinArea = fighting->transform();
    slot->lockArea = board.lockArea;
    slot->playerHand = boxer.hands;
    slot->weaponList = lib.WeaponList();
    hudObj->SetActive(true);

    BuildLights();
}

}  // namespace rf
