// The fight's part of scene 2, assembled from the content, the gym's body forms and the fight
// components. Every control and readable element has a name unique among its siblings; the
// paths are listed in docs/automation.md.
#include "game/scenes/fight_scene.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/mesh_library.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/world/road_spawner.h"
#include "game/content/game_content.h"
#include "game/fight/damage_eff_move.h"
#include "game/fight/effect_fight_manager.h"
#include "game/fight/enemy_boxing.h"
#include "game/fight/enemy_die.h"
#include "game/fight/enemy_fight_action.h"
#include "game/fight/enemy_fight_state_manager.h"
#include "game/fight/enemy_health_bar.h"
#include "game/fight/enemy_idle.h"
#include "game/fight/enemy_merge.h"
#include "game/fight/fight_keys.h"
#include "game/fight/on_defend.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_fight_action.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/fight/player_health_bar.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/fight/ui_lose.h"
#include "game/fight/ui_revive.h"
#include "game/fight/ui_setting_fight.h"
#include "game/fight/ui_win.h"
#include "game/run/merge_obj.h"
#include "game/run/player_move.h"
#include "game/run/weapon_slot.h"
#include "game/scenes/run_models.h"
#include "game/scenes/ui_build.h"
#include "game/ui/screen_follow.h"

namespace rf {

using namespace scene_ui;

namespace {

// The glove a weapon is held in.
constexpr const char* kGlovePath = "Body/Torso/ArmR/ForearmR/GloveR";

constexpr Vector3 kCameraPlace{3.6f, 5.6f, -8.6f};
constexpr Vector3 kCameraAngles{24, -18, 0};

constexpr Color kPanel = Color::Hex(0x1B2340, 0.94f);
constexpr Color kDim = Color::Hex(0x000000, 0.55f);
constexpr Color kGold = Color::Hex(0xFFC83D);
constexpr Color kGreen = Color::Hex(0x43A047);
constexpr Color kBlue = Color::Hex(0x1E88E5);
constexpr Color kRed = Color::Hex(0xE53935);
constexpr Color kOrange = Color::Hex(0xFF7043);

// Health bars: a dark back, a coloured fill and the number on it, in canvas units.
constexpr Vector2 kBarSize{230, 44};
constexpr float kBarLift = 30;  // canvas units above the point over the head
// The bar's anchor hangs 4.5 units over a form's feet, sized for taller models than the gym's
// forms (about 2.2 units): the bar is drawn over the head itself.
constexpr Vector3 kOverHead{0, -2.0f, 0};

// The enemy weapons' looks, by their index in the content: bare knuckles (wraps), a towel, a
// rope, a brass mitt, an iron chain and a sledge glove.
constexpr WeaponShape kEnemyWeaponLooks[] = {WeaponShape::Wraps, WeaponShape::Towel, WeaponShape::Rope,
                                             WeaponShape::Glove, WeaponShape::Flail, WeaponShape::Hammer};

Transform* Hand(SceneObject& form) {
    Transform* glove = form.transform()->Find(kGlovePath);
    if (!glove) Debug::Error("fight: body form {} has no glove at {}", form.Name(), kGlovePath);
    return glove;
}

std::shared_ptr<const AnimatorController> Controller(const char* file) {
    return AnimatorControllerLibrary::Get(GameContent::Current()->AnimationFile(file));
}

Ref<SceneObject> Template(const std::string& key, std::unique_ptr<SceneObject> (*make)()) {
    TemplateLibrary& lib = GameContent::Current()->Templates();
    if (Ref<SceneObject> t = lib.Find(key)) return t;
    return &lib.Add(key, make());
}

std::unique_ptr<SceneObject> Sparks(const char* name, int count, float speed, float size, Color a, Color b) {
    auto o = SceneObject::CreateDetached(name);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    ps->playOnAwake = true;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, count}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.2f;
    ps->startLifetime = {0.25f, 0.55f};
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {size * 0.5f, size};
    ps->startColor = {a, b};
    ps->gravityModifier = 0.5f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return o;
}

std::unique_ptr<SceneObject> HealBurst() {
    auto o = Sparks("HealVFX", 30, 2.5f, 0.3f, Color::Hex(0x69F0AE), Color::Hex(0x00E676));
    auto* ps = o->GetComponent<ParticleSystem>();
    ps->gravityModifier = -0.3f;  // rises around the boxer
    ps->startLifetime = {0.6f, 1.1f};
    return o;
}

std::unique_ptr<SceneObject> DamageNumber(const char* name, Color color) {
    auto o = DetachedBox(name, {260, 90});
    auto* text = o->AddComponent<Text>();
    text->fontSize = 72;
    text->bold = true;
    text->color = color;
    auto* move = o->AddComponent<DamageEffMove>();
    move->txtDamageTaken = text;
    move->offset = 140;
    return o;
}

/// A health bar over a head: the 3D anchor with its follower, and the bar on the follow layer.
template <class Bar>
std::unique_ptr<SceneObject> HealthBarTemplate(const char* name, Color fillColor) {
    auto anchor = SceneObject::CreateDetached(name);
    auto* follow = anchor->AddComponent<ScreenFollow>();
    follow->offset = {0, kBarLift};
    follow->worldOffset = kOverHead;
    auto ui = DetachedBox(std::string(name) + "UI", kBarSize);
    SceneObject* uiObj = SceneObject::Place(std::move(ui), anchor->transform());
    follow->target = static_cast<RectTransform*>(uiObj->transform());
    ImageBox("Back", uiObj->transform(), {{0.5f, 0.5f}, {0, 0}, kBarSize}, Color::Hex(0x111827, 0.85f), "panel", 12);
    Image* fill = AddImage(Box("Fill", uiObj->transform(), {{0.5f, 0.5f}, {0, 0}, kBarSize - Vector2(8, 8)}), fillColor,
                           "panel", 10);
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    Text* number =
        Label("TxtHealth", uiObj->transform(), {{0.5f, 0.5f}, {0, 0}, kBarSize}, "0", 34, Color::White(), true);
    auto* bar = uiObj->AddComponent<Bar>();
    if constexpr (std::is_same_v<Bar, PlayerHealthBar>) {
        bar->txtPlayerHealth = number;
        bar->playerBar = fill;
    } else {
        bar->txtEnemyHealth = number;
        bar->enemyBar = fill;
    }
    return anchor;
}

std::unique_ptr<SceneObject> PlayerBarTemplate() {
    return HealthBarTemplate<PlayerHealthBar>("PlayerHealthBar", kGreen);
}
std::unique_ptr<SceneObject> EnemyBarTemplate() { return HealthBarTemplate<EnemyHealthBar>("EnemyHealthBar", kRed); }

void DressEnemyWeapons() {
    TemplateLibrary& lib = GameContent::Current()->Templates();
    const std::vector<Ref<SceneObject>>& items = lib.MergeObjs();
    const std::vector<Ref<SceneObject>>& weapons = lib.EnemyWeaponList();
    for (std::size_t k = 0; k < weapons.size(); ++k) {
        SceneObject* w = weapons[k].Get();
        if (!w || w->transform()->Find("Model")) continue;
        const WeaponShape look = kEnemyWeaponLooks[std::min(k, std::size(kEnemyWeaponLooks) - 1)];
        int id = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MergeObj* m = items[i] ? items[i]->GetComponent<MergeObj>() : nullptr;
            if (m && m->isWeapon && !m->ultimate && WeaponShapeOf(static_cast<int>(i)) == look) {
                id = static_cast<int>(i);
                break;
            }
        }
        SceneObject::Place(BuildWeaponModel(id, static_cast<int>(std::min<std::size_t>(k, 5)), false), w->transform());
    }
}

// ---- panels ---------------------------------------------------------------------------------

struct Card {
    SceneObject* panel = nullptr;
    Transform* card = nullptr;
};

Card PanelCard(const std::string& name, Transform* canvas, const std::string& title, Color titleColor) {
    Card c;
    c.panel = Stretch(name, canvas);
    AddImage(c.panel, kDim, "");
    c.card =
        ImageBox("Card", c.panel->transform(), {{0.5f, 0.5f}, {0, 60}, {860, 900}}, kPanel, "panel", 48)->transform();
    Label("TxtTitle", c.card, {{0.5f, 1}, {0, -110}, {800, 120}}, title, 84, titleColor, true);
    return c;
}

template <class Panel>
Panel* RewardPanel(const std::string& name, Transform* canvas, const std::string& title, Color titleColor) {
    Card c = PanelCard(name, canvas, title, titleColor);
    c.panel->SetActive(false);
    auto* ui = c.panel->AddComponent<Panel>();
    ui->txtLevel = Label("TxtLevel", c.card, {{0.5f, 1}, {0, -230}, {700, 70}}, "Level 1", 52, Color::White(), true);
    Icon("Coin", c.card, {{0.5f, 0.5f}, {-170, 90}, {110, 110}}, "coin");
    ui->txtRewardAmount = Label("TxtRewardAmount", c.card, {{0.5f, 0.5f}, {60, 90}, {420, 110}}, "+0", 88, kGold, true);
    Button* x5 = ButtonBox("BtnX5Money", c.card, {{0.5f, 0}, {0, 300}, {640, 150}}, kGreen, ui, "BtnX5Money");
    Icon("Icon", x5->transform(), {{0, 0.5f}, {90, 0}, {90, 90}}, "ad");
    Label("Label", x5->transform(), {{0.5f, 0.5f}, {40, 0}, {480, 100}}, "x5 REWARD", 56, Color::White(), true);
    Button* claim = ButtonBox("BtnClaim", c.card, {{0.5f, 0}, {0, 120}, {480, 120}}, kBlue, ui, "ReturnToTraining");
    Label("Label", claim->transform(), {{0.5f, 0.5f}, {0, 0}, {440, 100}}, "CLAIM", 52, Color::White(), true);
    return ui;
}

UIRevive* RevivePanel(Transform* canvas, SceneObject* player, SceneObject* lose) {
    Card c = PanelCard("RevivePanel", canvas, "KNOCKED OUT!", kOrange);
    c.panel->SetActive(false);
    auto* ui = c.panel->AddComponent<UIRevive>();
    ui->player = player;
    ui->uiLose = lose;
    ImageBox("RingBack", c.card, {{0.5f, 0.5f}, {0, 70}, {380, 380}}, Color::Hex(0x111827, 0.9f), "circle");
    SceneObject* ring = ImageBox("ReviveTimer", c.card, {{0.5f, 0.5f}, {0, 70}, {380, 380}}, kGold, "circle");
    Image* fill = ring->GetComponent<Image>();
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = 2;
    fill->fillClockwise = false;
    fill->raycastTarget = false;
    ui->reviveTimer = fill;
    ui->txtTimer = Label("TxtTimer", c.card, {{0.5f, 0.5f}, {0, 70}, {300, 140}}, "5s", 110, Color::White(), true);
    Button* revive = ButtonBox("BtnRevive", c.card, {{0.5f, 0}, {0, 170}, {640, 160}}, kGreen, ui, "BtnRevive");
    Icon("Icon", revive->transform(), {{0, 0.5f}, {90, 0}, {90, 90}}, "ad");
    Label("Label", revive->transform(), {{0.5f, 0.5f}, {40, 0}, {480, 100}}, "REVIVE", 60, Color::White(), true);
    return ui;
}

void FightControls(Transform* area, PlayerFight* fighter, SceneObject* player, SceneObject* shield) {
    // Defend on the left, held; punch on the right, tapped: thumbs of both hands.
    SceneObject* defendObj = ImageBox("BtnDefend", area, {{0, 0.5f}, {250, 0}, {400, 300}}, kBlue, "button", 40);
    Icon("Icon", defendObj->transform(), {{0.5f, 0.5f}, {0, 30}, {130, 130}}, "shield");
    Label("Label", defendObj->transform(), {{0.5f, 0.5f}, {0, -95}, {360, 70}}, "HOLD TO DEFEND", 34, Color::White(),
          true);
    auto* defend = defendObj->AddComponent<OnDefend>();
    defend->player = player->transform();
    defend->shield = shield;
    Button* punch = ButtonBox("BtnPunch", area, {{1, 0.5f}, {-250, 0}, {400, 300}}, kRed, fighter, "BtnFight");
    Icon("Icon", punch->transform(), {{0.5f, 0.5f}, {0, 30}, {130, 130}}, "fist");
    Label("Label", punch->transform(), {{0.5f, 0.5f}, {0, -95}, {360, 70}}, "TAP TO PUNCH", 34, Color::White(), true);
    auto* keys = area->gameObject()->AddComponent<FightKeys>();
    keys->fighter = fighter;
    keys->defend = defend;
}

/// The gear at the top right of the fight screen and the panel it opens: a plain way back to
/// the gym, and a close button.
void SettingsPanel(Transform* canvas, Transform* hud) {
    Card c = PanelCard("SettingFightPanel", canvas, "SETTINGS", Color::White());
    c.panel->SetActive(false);
    auto* ui = c.panel->AddComponent<UISettingFight>();
    Label("TxtHint", c.card, {{0.5f, 0.5f}, {0, 120}, {760, 160}}, "Leave the fight? The level's reward is lost.", 44);
    Button* exit = ButtonBox("BtnExit", c.card, {{0.5f, 0}, {0, 300}, {560, 140}}, kRed, ui, "ExitToIdle");
    Label("Label", exit->transform(), {{0.5f, 0.5f}, {0, 0}, {520, 100}}, "BACK TO GYM", 52, Color::White(), true);
    Button* close = ButtonBox("BtnClose", c.card, {{0.5f, 0}, {0, 120}, {480, 120}}, kBlue, ui, "Close");
    Label("Label", close->transform(), {{0.5f, 0.5f}, {0, 0}, {440, 100}}, "CLOSE", 52, Color::White(), true);
    Button* gear =
        ButtonBox("BtnSetting", hud, {{1, 1}, {-80, -200}, {110, 110}}, Color::Hex(0x1B2340, 0.8f), ui, "Open");
    Icon("Icon", gear->transform(), {{0.5f, 0.5f}, {0, 0}, {80, 80}}, "gear");
}

SceneObject* ShieldVisual(SceneObject& player) {
    SceneObject* shield = SceneObject::Create("Shield", player.transform());
    shield->transform()->SetLocalPosition({0, 1.4f, 0.9f});
    shield->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* r = shield->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Cylinder(0.75f, 0.08f, 20);
    Material m;
    m.name = "Shield";
    m.color = Color::Hex(0x64B5F6);
    m.emissiveColor = Color::Hex(0x0D3C61);
    m.roughness = 0.3f;
    r->SetMaterial(m);
    shield->SetActive(false);
    return shield;
}

}  // namespace

void DressEnemyFighters() {
    GameContent* content = GameContent::Current();
    if (!content) return;
    TemplateLibrary& lib = content->Templates();
    DressEnemyWeapons();
    const Ref<SceneObject> bar = Template("EnemyHealthBar", &EnemyBarTemplate);
    for (EncounterKind kind : {EncounterKind::Enemy, EncounterKind::Boss}) {
        SceneObject* e = lib.Encounter(kind).Get();
        if (!e || e->GetComponent<EnemyFightStateManager>()) continue;
        auto* fsm = e->AddComponent<EnemyFightStateManager>();
        auto* merge = e->AddComponent<EnemyMerge>();
        e->AddComponent<EnemyBoxing>()->efsm = fsm;
        e->AddComponent<EnemyIdle>()->efsm = fsm;
        e->AddComponent<EnemyDie>()->efsm = fsm;
        merge->healthBar = bar;
        merge->weaponList = lib.EnemyWeaponList();
        for (int i = 0; i < e->transform()->ChildCount(); ++i) {
            SceneObject* form = e->transform()->GetChild(i)->gameObject();
            if (!form->GetComponent<Animator>()) continue;  // the encounter's other parts
            form->GetComponent<Animator>()->SetController(Controller("fight_enemy.json"));
            Transform* hand = Hand(*form);
            form->AddComponent<EnemyFightAction>()->currentHand = hand;
            merge->handList.emplace_back(hand ? hand->gameObject() : nullptr);
        }
    }
}

void BuildFight(const FightSceneParts& parts) {
    if (!GameContent::Current() || !parts.player || !parts.canvas || !parts.fightinArea) {
        Debug::LogError("the fight needs the game content, the boxer, the canvas and the fight controls panel");
        return;
    }
    DressEnemyFighters();
    SceneObject& player = *parts.player;

    // The boxer and the road stand on the fighting line.
    player.transform()->SetPosition({PlayerFight::kLineX, PlayerFight::kLineY, 0});
    if (parts.road) {
        parts.road->transform()->SetPosition({PlayerFight::kLineX, PlayerFight::kLineY, 0});
        // A three-quarter view from behind the boxer's right shoulder, so that the enemy ahead
        // of him on the same line is not hidden behind him.
        if (Transform* cam = parts.road->transform()->Find("Main Camera")) {
            cam->SetLocalPosition(kCameraPlace);
            cam->SetLocalEulerAngles(kCameraAngles);
        }
    }

    auto* pfsm = player.GetComponent<PlayerFightStateManager>();
    for (int i = 0; i < player.transform()->ChildCount(); ++i) {
        SceneObject* form = player.transform()->GetChild(i)->gameObject();
        auto* anim = form->GetComponent<Animator>();
        if (!anim) continue;
        anim->SetController(Controller("fight_boxer.json"));
        Transform* hand = Hand(*form);
        form->AddComponent<PlayerFightAction>()->currentHand = hand;
    }
    if (parts.move) parts.move->healthBar = Template("PlayerHealthBar", &PlayerBarTemplate);

    // The effects.
    auto* fx = SceneObject::Create("EffectFightManager")->AddComponent<EffectFightManager>();
    fx->hitVFX =
        Template("FightHitSpark", [] { return Sparks("HitVFX", 16, 5, 0.28f, Color::White(), Color::Hex(0xFFE082)); });
    fx->hitCritVFX = Template("FightCritSpark", [] {
        return Sparks("HitCritVFX", 40, 9, 0.45f, Color::Hex(0xFFB300), Color::Hex(0xFF3D00));
    });
    fx->hitEVFX = Template("FightBoxerHitSpark",
                           [] { return Sparks("HitEVFX", 16, 5, 0.28f, Color::Hex(0xFF8A80), Color::Hex(0xD50000)); });
    fx->healVFX = Template("FightHealBurst", &HealBurst);
    fx->damageAmount =
        Template("PlayerDamageNumber", [] { return DamageNumber("PlayerDamage", Color::Hex(0xFF5252)); });
    fx->damageEnemyAmount = Template("EnemyDamageNumber", [] { return DamageNumber("EnemyDamage", kGold); });

    // The bars over the heads draw below every panel.
    SceneObject* layer = Stretch("HealthBars", parts.canvas);
    ScreenFollow::layer = static_cast<RectTransform*>(layer->transform());

    SceneObject* shield = ShieldVisual(player);
    auto* fighter = player.GetComponent<PlayerFight>();
    fighter->pfsm = pfsm;
    fighter->weaponSlot = parts.weaponSlot;
    FightControls(parts.fightinArea, fighter, &player, shield);

    auto* lose = RewardPanel<UILose>("LosePanel", parts.canvas, "YOU LOST", kRed);
    UIRevive* revive = RevivePanel(parts.canvas, &player, lose->gameObject());
    auto* win = RewardPanel<UIWin>("WinPanel", parts.canvas, "YOU WIN!", kGold);
    if (Transform* hud = parts.fightinArea->Parent()) SettingsPanel(parts.canvas, hud);

    auto* playerWin = player.GetComponent<PlayerWin>();
    playerWin->uiWin = win->gameObject();
    playerWin->road = parts.road;
    auto* playerLose = player.GetComponent<PlayerLose>();
    playerLose->pfsm = pfsm;
    playerLose->uiRevive = revive->gameObject();
}

}  // namespace rf
