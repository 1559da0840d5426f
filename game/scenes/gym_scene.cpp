// Scene 1, the training gym, assembled from the content, the gym models and the effect
// templates. Every control and readable element has a name unique among its siblings; the
// paths are listed in docs/automation.md.
#include "game/scenes/gym_scene.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "game/content/game_content.h"
#include "game/core/data_manager.h"
#include "game/core/player_state_manager.h"
#include "game/game_session.h"
#include "game/meta/audio_manager.h"
#include "game/meta/meta_builders.h"
#include "game/meta/ui_base.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/scene_audio.h"
#include "game/scenes/ui_build.h"
#include "game/services/game_manager.h"
#include "game/training/effect_manager.h"
#include "game/training/player_action.h"
#include "game/training/player_boxing.h"
#include "game/training/player_full_power.h"
#include "game/training/player_idle.h"
#include "game/training/ui_ingame.h"
#include "game/ui/bouncy_ui.h"
#include "game/ui/escape_closes_panel.h"
#include "game/ui/flying_number.h"

namespace rf {

using namespace scene_ui;

std::filesystem::path AnimationFile(const std::string& name) {
    if (GameContent* content = GameContent::Current(); content && !content->Dir().empty())
        return content->AnimationFile(name);
    return DefaultContentDir() / "animations" / name;
}

namespace {

constexpr int kStripEntries = 6;  // LevelMin .. LevelMax: the strip moves on by 5, so one entry overlaps

// ---- the HUD's bottom stack, in reference units from the bottom edge ---------------------------
// A bottom banner ad takes up to 150 units (the canvas scale never falls below the banner's), so
// every control starts above that strip, stacked upwards: FIGHT, the upgrades, the power row.
constexpr float kBannerClearance = 165;
constexpr float kStackGap = 15;
constexpr float kFightHeight = 150;
constexpr float kFightY = kBannerClearance + kFightHeight / 2;
constexpr float kUpgradeHeight = 250;
constexpr float kUpgradeY = kBannerClearance + kFightHeight + kStackGap + kUpgradeHeight / 2;
constexpr float kPowerSize = 180;
constexpr float kPowerY = kUpgradeY + kUpgradeHeight / 2 + kStackGap + kPowerSize / 2;
// The booster offer and its running bars sit on the right, above COMBO!, clear of the boxer
// (left of centre) and the bag (centre).
constexpr float kOfferSize = 220;
constexpr float kOfferY = kPowerY + kPowerSize / 2 + 25 + kOfferSize / 2;
constexpr float kBoosterBarsY = kOfferY + kOfferSize / 2 + 20 + 100;

// ---- palette --------------------------------------------------------------------------------
constexpr Color kPanel = Color::Hex(0x1B2340, 0.85f);
constexpr Color kGold = Color::Hex(0xFFC83D);
constexpr Color kRed = Color::Hex(0xE53935);
constexpr Color kGreen = Color::Hex(0x43A047);
constexpr Color kBlue = Color::Hex(0x1E88E5);
constexpr Color kGrey = Color::Hex(0x90A4AE);

// ---- effect templates -----------------------------------------------------------------------

std::unique_ptr<SceneObject> SparkTemplate(const char* name, int count, float speed, float size, Color a, Color b) {
    auto o = SceneObject::CreateDetached(name);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    ps->playOnAwake = true;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, count}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.15f;
    ps->startLifetime = {0.25f, 0.5f};
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {size * 0.5f, size};
    ps->startColor = {a, b};
    ps->gravityModifier = 0.4f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return o;
}

std::unique_ptr<SceneObject> UpgradeTemplate(const char* name, Color a, Color b) {
    auto o = SceneObject::CreateDetached(name);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.8f;
    ps->playOnAwake = true;
    ps->rateOverTime = 50;
    ps->bursts = {{0.0f, 30}};
    ps->shape = ParticleShape::Hemisphere;
    ps->shapeRadius = 0.5f;
    ps->startLifetime = {0.8f, 1.4f};
    ps->startSpeed = {0.8f, 2.0f};
    ps->startSize = {0.08f, 0.16f};
    ps->startColor = {a, b};
    ps->gravityModifier = -0.1f;  // the sparkles drift upwards around the boxer
    return o;
}

std::unique_ptr<SceneObject> IncomeNumberTemplate() {
    auto o = DetachedBox("IncomeNumber", {320, 90});
    auto* text = o->AddComponent<Text>();
    text->text = "+0";
    text->fontSize = 64;
    text->bold = true;
    text->color = kGold;
    auto* fly = o->AddComponent<FlyingNumber>();
    fly->yOffset = 160;
    fly->flyingSpeed = 1.0f;
    fly->myColor = text;
    return o;
}

Ref<SceneObject> Template(const char* key, std::unique_ptr<SceneObject> (*make)()) {
    TemplateLibrary& lib = GameContent::Current()->Templates();
    if (Ref<SceneObject> t = lib.Find(key)) return t;
    return &lib.Add(key, make());
}

struct GymEffects {
    Ref<SceneObject> hit, powerHit, hp, atk, income, number;
};

GymEffects EffectTemplates() {
    GymEffects e;
    e.hit = Template(kGymHitSparkKey, [] { return SparkTemplate("HitSpark", 14, 5, 0.25f, Color::White(), Color::Hex(0xFFE082)); });
    e.powerHit = Template(kGymPowerSparkKey,
                          [] { return SparkTemplate("PowerSpark", 36, 9, 0.45f, Color::Hex(0xFFB300), Color::Hex(0xFF3D00)); });
    e.hp = Template(kGymUpgradeHpKey, [] { return UpgradeTemplate("UpgradeHpVFX", Color::Hex(0x69F0AE), Color::Hex(0x00C853)); });
    e.atk = Template(kGymUpgradeAtkKey, [] { return UpgradeTemplate("UpgradeAtkVFX", Color::Hex(0xFF8A80), Color::Hex(0xD50000)); });
    e.income = Template(kGymUpgradeIncomeKey,
                        [] { return UpgradeTemplate("UpgradeIncomeVFX", Color::Hex(0xFFE57F), Color::Hex(0xFFAB00)); });
    e.number = Template(kGymIncomeNumberKey, &IncomeNumberTemplate);
    return e;
}

SceneObject* BuildFire(Transform* parent) {
    SceneObject* fire = SceneObject::Create("FireVFX", parent);
    fire->transform()->SetPosition({kBoxerX + 0.3f, 0.4f, kBoxerZ - 0.6f});
    auto* ps = fire->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->rateOverTime = 70;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 18;
    ps->shapeRadius = 0.9f;
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSpeed = {1.5f, 3.5f};
    ps->startSize = {0.25f, 0.55f};
    ps->startColor = {Color::Hex(0xFFD54F), Color::Hex(0xFF3D00)};
    ps->simulationSpace = ParticleSimulationSpace::World;
    fire->SetActive(false);
    return fire;
}

// ---- the HUD ----------------------------------------------------------------------------------

struct UpgradeWidgets {
    Text* lv;
    Text* stat;
    Text* price;
    Transform* icon;
};

UpgradeWidgets UpgradeButton(const char* name, const char* title, Transform* parent, float x, Color color, UIIngame* hud,
                             const char* op) {
    Button* b = ButtonBox(name, parent, {{0.5f, 0}, {x, kUpgradeY}, {320, kUpgradeHeight}}, color, hud, op);
    Transform* t = b->transform();
    Label("TxtTitle", t, {{0.5f, 0.5f}, {0, 88}, {300, 60}}, title, 44, Color::White(), true);
    UpgradeWidgets w{};
    w.lv = Label("TxtLv", t, {{0.5f, 0.5f}, {0, 38}, {300, 50}}, "Lvl: 1", 36);
    w.stat = Label("TxtStat", t, {{0.5f, 0.5f}, {0, -12}, {300, 56}}, "", 48, kGold, true);
    SceneObject* icon = Box("Icon", t, {{0.5f, 0.5f}, {-95, -78}, {64, 64}});
    Icon("Coin", icon->transform(), {{0.5f, 0.5f}, {0, 0}, {64, 64}}, "coin");
    Icon("Ad", icon->transform(), {{0.5f, 0.5f}, {0, 0}, {64, 64}}, "ad")->SetActive(false);
    w.icon = icon->transform();
    w.price = Label("TxtPrice", t, {{0.5f, 0.5f}, {30, -78}, {200, 60}}, "", 44, Color::White(), true);
    return w;
}

/// A booster offer: pressing it asks for the ad and takes the offer down; its close button
/// declines it and a new offer comes later.
void BoosterOffer(const char* name, const char* title, const char* icon, Transform* parent, UIIngame* hud, const char* op) {
    Button* b = ButtonBox(name, parent, {{0.5f, 0.5f}, {0, 0}, {kOfferSize - 10, kOfferSize}}, kBlue, hud, op);
    SceneObject* offer = b->gameObject();
    const Ref<SceneObject> offerRef(offer);
    b->onClick.AddListener([offerRef] {
        if (SceneObject* o = offerRef.Get()) o->SetActive(false);
    });
    Transform* t = b->transform();
    Icon("Picture", t, {{0.5f, 0.5f}, {0, 22}, {115, 115}}, icon);
    Label("TxtTitle", t, {{0.5f, 0.5f}, {0, -68}, {200, 46}}, title, 30, Color::White(), true);
    Icon("AdIcon", t, {{1, 1}, {-20, -20}, {50, 50}}, "ad");
    Button* close = ButtonBox("BtnClose", t, {{0, 1}, {12, -12}, {60, 60}}, kGrey, nullptr, "");
    close->onClick.AddListener([offerRef] {
        if (SceneObject* o = offerRef.Get()) o->SetActive(false);
    });
    close->onClick.AddListener(hud, "ResetBooster");
    Label("X", close->transform(), {{0.5f, 0.5f}, {0, 0}, {60, 60}}, "X", 34, Color::White(), true);
    offer->SetActive(false);
}

Image* BoosterBar(const char* name, const char* title, Transform* parent, float y, Color color) {
    SceneObject* bar = ImageBox(name, parent, {{0.5f, 0.5f}, {0, y}, {300, 64}}, kPanel, "panel", 16);
    Label("TxtTitle", bar->transform(), {{0.5f, 0.5f}, {0, 44}, {300, 40}}, title, 28, Color::White(), true);
    SceneObject* fill = ImageBox("Fill", bar->transform(), {{0.5f, 0.5f}, {0, 0}, {284, 48}}, color, "bar", 12);
    Image* img = fill->GetComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->raycastTarget = false;
    bar->SetActive(false);
    return img;
}

/// A two-look toggle (child 0 the off look, child 1 the on look): each look is a button that
/// sets the volume and shows the other look.
SceneObject* VolumeToggle(const char* name, const char* what, Transform* parent, float y, AudioManager* audio,
                          const char* op) {
    SceneObject* holder = Box(name, parent, {{0.5f, 0.5f}, {0, y}, {460, 120}});
    Button* off = ButtonBox("Off", holder->transform(), {{0.5f, 0.5f}, {0, 0}, {460, 120}}, kGrey, audio, op, {Json(1.0)});
    Label("Label", off->transform(), {{0.5f, 0.5f}, {0, 0}, {440, 100}}, std::string(what) + ": OFF", 44, Color::White(), true);
    Button* on = ButtonBox("On", holder->transform(), {{0.5f, 0.5f}, {0, 0}, {460, 120}}, kGreen, audio, op, {Json(0.0)});
    Label("Label", on->transform(), {{0.5f, 0.5f}, {0, 0}, {440, 100}}, std::string(what) + ": ON", 44, Color::White(), true);
    const Ref<SceneObject> offRef(off->gameObject()), onRef(on->gameObject());
    off->onClick.AddListener([offRef, onRef] {
        if (SceneObject* o = onRef.Get()) o->SetActive(true);
        if (SceneObject* o = offRef.Get()) o->SetActive(false);
    });
    on->onClick.AddListener([offRef, onRef] {
        if (SceneObject* o = offRef.Get()) o->SetActive(true);
        if (SceneObject* o = onRef.Get()) o->SetActive(false);
    });
    return holder;
}

void ShowWhenClicked(Button* b, SceneObject* target, bool show) {
    const Ref<SceneObject> ref(target);
    b->onClick.AddListener([ref, show] {
        if (SceneObject* o = ref.Get()) o->SetActive(show);
    });
}

struct Hud {
    UIIngame* ui = nullptr;
    Button* tapArea = nullptr;
    Button* power = nullptr;
    SceneObject* settings = nullptr;
};

Hud BuildHud(AudioManager* audio) {
    Hud h;
    SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<Canvas>();
    Transform* root = canvas->transform();

    // Under everything else: any tap that misses a control is a punch.
    SceneObject* tap = Stretch("TapArea", root);
    AddImage(tap, Color::Clear(), "");
    h.tapArea = tap->AddComponent<Button>();

    SceneObject* hudObj = Stretch("Hud", root);
    UIIngame* ui = hudObj->AddComponent<UIIngame>();
    h.ui = ui;
    Transform* hud = hudObj->transform();

    // Top: counters, level caption and level strip, settings.
    BuildCurrencyHeader(hud);
    ui->txtLevelNo = Label("TxtLevelNo", hud, {{0.5f, 1}, {0, -200}, {600, 90}}, "LEVEL 1", 72, Color::White(), true);
    SceneObject* strip = Box("LevelDisplay", hud, {{0.5f, 1}, {0, -300}, {760, 90}});
    for (int i = 0; i < kStripEntries; ++i) {
        SceneObject* entry = Box("Entry" + std::to_string(i), strip->transform(), {{0.5f, 0.5f}, {-300.0f + 120 * i, 0}, {80, 80}});
        ImageBox("Dot", entry->transform(), {{0.5f, 0.5f}, {0, 0}, {56, 56}}, kGrey, "panel", 28)->GetComponent<Image>()->raycastTarget = false;
        Icon("Done", entry->transform(), {{0.5f, 0.5f}, {0, 0}, {64, 64}}, "check", kGreen)->SetActive(false);
        Icon("Current", entry->transform(), {{0.5f, 0.5f}, {0, 0}, {84, 84}}, "star", kGold)->SetActive(false);
    }
    ui->levelDisplay = strip;

    // The power bar and the power button above the upgrades.
    SceneObject* bar = ImageBox("PowerBar", hud, {{0.5f, 0}, {-100, kPowerY}, {640, 64}}, kPanel, "panel", 20);
    SceneObject* fill = ImageBox("Fill", bar->transform(), {{0.5f, 0.5f}, {0, 0}, {620, 46}}, Color::Hex(0xFF7043), "bar", 16);
    Image* fillImg = fill->GetComponent<Image>();
    fillImg->fillMethod = FillMethod::Horizontal;
    fillImg->raycastTarget = false;
    fillImg->SetFillAmount(0);
    Label("Label", bar->transform(), {{0.5f, 0.5f}, {0, 0}, {600, 46}}, "POWER", 34, Color::White(), true);
    ui->powerBar = fillImg;
    h.power = ButtonBox("BtnPowerfull", hud, {{0.5f, 0}, {380, kPowerY}, {kPowerSize, kPowerSize}}, kRed, nullptr, "");
    Label("Label", h.power->transform(), {{0.5f, 0.5f}, {0, 0}, {180, 80}}, "COMBO!", 40, Color::White(), true);
    auto* bounce = h.power->gameObject()->AddComponent<BouncyUI>();
    bounce->repeat = true;
    bounce->SetEnabled(false);
    ui->btnPowerfull = bounce;

    // The hint, hidden until the boxer has waited for a tap.
    // Wide enough for the hint on one line, clear of the power bar below it.
    SceneObject* hint = Box("Tutorial", hud, {{0.5f, 0.5f}, {0, -80}, {660, 260}});
    Icon("Hand", hint->transform(), {{0.5f, 0.5f}, {0, 40}, {150, 150}}, "tap");
    Label("TxtHint", hint->transform(), {{0.5f, 0.5f}, {0, -90}, {660, 70}}, "Tap to punch faster!", 48, Color::White(), true);
    hint->SetActive(false);
    ui->tutorial = hint;

    // The three upgrades.
    UpgradeWidgets hp = UpgradeButton("BtnHp", "HEALTH", hud, -350, kGreen, ui, "BtnHpUpgrade");
    UpgradeWidgets atk = UpgradeButton("BtnAtk", "ATTACK", hud, 0, kRed, ui, "BtnAtkUpgrade");
    UpgradeWidgets inc = UpgradeButton("BtnIncome", "INCOME", hud, 350, Color::Hex(0xF9A825), ui, "BtnIncomeUpgrade");
    ui->healthLv = hp.lv;
    ui->healthStat = hp.stat;
    ui->healthPrice = hp.price;
    ui->healthIcon = hp.icon;
    ui->attackLv = atk.lv;
    ui->attackStat = atk.stat;
    ui->attackPrice = atk.price;
    ui->attackIcon = atk.icon;
    ui->incomeLv = inc.lv;
    ui->incomeStat = inc.stat;
    ui->incomePrice = inc.price;
    ui->incomeIcon = inc.icon;

    // Booster offers on the right above COMBO!, their running bars above them: a bar can run
    // while the next offer is up, so the two never share a spot.
    SceneObject* offers = Box("BtnBooster", hud, {{1, 0}, {-160, kOfferY}, {kOfferSize, kOfferSize}});
    BoosterOffer("AutoTap", "AUTO TAP", "autotap", offers->transform(), ui, "BtnAutoTap");
    BoosterOffer("DoubleIncome", "x2 MONEY", "x2", offers->transform(), ui, "BtnDoubleIncome");
    ui->btnBooster = offers;
    SceneObject* bars = Box("BoosterBar", hud, {{1, 0}, {-175, kBoosterBarsY}, {300, 200}});
    ui->autoTapFilled = BoosterBar("AutoTapBar", "AUTO TAP", bars->transform(), 40, Color::Hex(0x29B6F6));
    ui->doubleIncomeFilled = BoosterBar("DoubleIncomeBar", "x2 MONEY", bars->transform(), -60, kGold);
    ui->boosterBar = bars;

    Button* fight = ButtonBox("BtnFight", hud, {{0.5f, 0}, {0, kFightY}, {540, kFightHeight}}, Color::Hex(0xFF5722), ui, "BtnFight");
    Label("Label", fight->transform(), {{0.5f, 0.5f}, {0, 0}, {520, 130}}, "FIGHT", 76, Color::White(), true);

    // Settings: a panel over the HUD with the two volume toggles.
    SceneObject* panel = Stretch("SettingsPanel", root);
    AddImage(panel, Color(0, 0, 0, 0.6f), "");
    SceneObject* window = ImageBox("Window", panel->transform(), {{0.5f, 0.5f}, {0, 0}, {720, 640}}, kPanel, "panel", 32);
    Label("TxtTitle", window->transform(), {{0.5f, 0.5f}, {0, 230}, {600, 80}}, "SETTINGS", 64, Color::White(), true);
    SceneObject* music = VolumeToggle("BtnMusic", "MUSIC", window->transform(), 90, audio, "OnChangeVolumeMusic");
    SceneObject* sound = VolumeToggle("BtnSound", "SOUND", window->transform(), -60, audio, "OnChangeVolumeSound");
    Button* close = ButtonBox("BtnClose", window->transform(), {{0.5f, 0.5f}, {0, -220}, {300, 100}}, kRed, nullptr, "");
    Label("Label", close->transform(), {{0.5f, 0.5f}, {0, 0}, {280, 90}}, "CLOSE", 44, Color::White(), true);
    ShowWhenClicked(close, panel, false);
    panel->AddComponent<EscapeClosesPanel>()->closeButton = close;
    panel->SetActive(false);
    h.settings = panel;
    if (audio) {
        audio->btnMusic = music;
        audio->btnSound = sound;
    }
    Button* settings = ButtonBox("BtnSettings", hud, {{1, 1}, {-90, -200}, {120, 120}}, kPanel, nullptr, "");
    Icon("Gear", settings->transform(), {{0.5f, 0.5f}, {0, 0}, {90, 90}}, "gear");
    ShowWhenClicked(settings, panel, true);
    return h;
}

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
        model->AddComponent<Animator>(AnimatorControllerLibrary::Get(AnimationFile("gym_boxer_form" + std::to_string(look) + ".json")));
        auto* action = model->AddComponent<PlayerAction>();
        action->punchingBagAnim = bagAnim;
        action->punchingBag = bag->transform();
        action->psm = psm;
        SceneObject::Place(std::move(model), root->transform());
    }
    return SceneObject::Place(std::move(root), nullptr);
}

void BuildCameraAndLights() {
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({-5.1f, 4.9f, -9.8f});
    cam->transform()->SetEulerAngles({11.5f, 0, 0});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 55;
    c->backgroundColor = Color::Hex(0x263238);

    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 25, 0});
    auto* l = sun->AddComponent<Light>();
    l->color = Color::Hex(0xFFF3E0);
    l->intensity = 1.0f;
    SceneObject* ambient = SceneObject::Create("Ambient");
    auto* a = ambient->AddComponent<Light>();
    a->type = LightType::Ambient;
    a->intensity = 0.45f;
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

    const GymEffects fx = EffectTemplates();
    SceneObject* effects = SceneObject::Create("EffectManager");
    auto* em = effects->AddComponent<EffectManager>();
    em->hitVFX = {fx.hit, fx.powerHit};
    em->upgradeHpVFX = fx.hp;
    em->upgradeAtkVFX = fx.atk;
    em->upgradeIncomeVFX = fx.income;
    em->numberVFX = fx.number;
    em->fireVFX = BuildFire(effects->transform());

    Hud hud = BuildHud(audio);

    // The controller is placed with its HUD set: the boxer reads it when he is created.
    auto gmObj = SceneObject::CreateDetached("GameManager");
    auto* gm = gmObj->AddComponent<GameManager>();
    gm->uiIngame = hud.ui;
    BuildInterPacingWidgets(*gm, hud.ui->transform());
    SceneObject::Place(std::move(gmObj), nullptr);

    SceneObject* bag = BuildBag(layout.bagModels);
    SceneObject* boxer = BuildBoxer(layout.formModels, bag);
    auto* boxing = boxer->GetComponent<PlayerBoxing>();
    hud.ui->player = boxer->transform();
    hud.tapArea->onClick.AddListener(boxing, "HittingTheSandbag");
    hud.power->onClick.AddListener(boxing, "ThrowCombo");

    SceneObject::Place(BuildGymRoom(), nullptr);
    BuildCameraAndLights();
}

}  // namespace rf
