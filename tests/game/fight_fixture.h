// The fight tests' set-up: a small run-and-fight scene built in code around the real fight
// components and the real animation controllers: the boxer (two body forms from the gym's model
// builder, a weapon of power 5 in the right glove, his health bar), an enemy spawned from a
// template as the run spawns it, the registry, the effect manager, the defend button and the win,
// revive and lose panels, with the simulated ad network. Driven by the engine's frame loop only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/fight/damage_eff_move.h"
#include "game/fight/effect_fight_manager.h"
#include "game/fight/enemy_boxing.h"
#include "game/fight/enemy_die.h"
#include "game/fight/enemy_fight_action.h"
#include "game/fight/enemy_fight_state_manager.h"
#include "game/fight/enemy_health_bar.h"
#include "game/fight/enemy_idle.h"
#include "game/fight/enemy_merge.h"
#include "game/fight/game_fight_manager.h"
#include "game/fight/on_defend.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_fight_action.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/fight/player_health_bar.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/fight/ui_lose.h"
#include "game/fight/ui_revive.h"
#include "game/fight/ui_win.h"
#include "game/run/ui_merge.h"
#include "game/run/weapon_slot.h"
#include "game/run/weapon_stat.h"
#include "game/scenes/gym_models.h"
#include "tests/game/services_test_support.h"

namespace rf::fighttest {

using services_test::kDt;
inline constexpr int kFps = services_test::kFramesPerSecond;
inline constexpr const char* kGlove = "Body/Torso/ArmR/ForearmR/GloveR";

/// The hand a weapon hangs from: the right glove, whose fist and cuff come before the weapon.
inline Transform* MakeHand(SceneObject& model) { return model.transform()->Find(kGlove); }
inline constexpr int kFightScene = 2;

/// The fixture's content: two upgrade rows (forms 1 and 2), enemy rows whose attack is read at
/// the level number, and two levels with rewards of 1000 and 999.
struct FightData {
    std::vector<DataUpgrade> upgrades;
    std::vector<DataEnemy> enemies;
    std::vector<Level> levels;
};

inline FightData DefaultData() {
    FightData d;
    DataUpgrade u1;
    u1.form = 1;
    u1.hp = 100;
    DataUpgrade u2 = u1;
    u2.form = 2;
    d.upgrades = {u1, u2};
    DataEnemy e0;
    e0.form = 1;
    e0.hp = 40;
    e0.weapon = 0;
    e0.attack = 3;
    DataEnemy e1 = e0;
    e1.form = 2;
    e1.hp = 60;
    e1.weapon = 1;
    e1.attack = 4;
    d.enemies = {e0, e1};
    Level l0;
    l0.enemyLevel = {0, 1};
    l0.moneyReward = 1000;
    Level l1;
    l1.enemyLevel = {1};
    l1.moneyReward = 999;
    d.levels = {l0, l1};
    return d;
}

class FightFixture : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        EnemyBoxing::minAction = EnemyBoxing::maxAction = 0;
        PlayerPrefSave::SetAttack(10);
        PlayerPrefSave::SetHp(100);
        PlayerPrefSave::SetHpLevel(0);
        PlayerPrefSave::SetLevelCurrent(0);
        PlayerPrefSave::SetTutorialShow(1);
        controllerBoxer_ = AnimatorControllerLibrary::Get(RINGFORGE_DEFAULT_DATA_DIR "/animations/fight_boxer.json");
        controllerEnemy_ = AnimatorControllerLibrary::Get(RINGFORGE_DEFAULT_DATA_DIR "/animations/fight_enemy.json");
        ASSERT_TRUE(controllerBoxer_ && controllerEnemy_);
        SceneManager::Register(1, "gym", [](Scene&) {});
        SceneManager::Register(kFightScene, "fight", [this](Scene&) { BuildScene(); });
    }

    /// Builds the scene (after any change to `data`) and runs its first frame.
    void Load() {
        MakeTemplates();
        engine.LoadSceneNow(kFightScene);
        Frames(1);
    }

    // ---- the scene ------------------------------------------------------------------------
    void BuildScene() {
        SceneObject* dm = SceneObject::Create("DataManager");
        auto game = std::make_shared<DataGame>();
        game->DataUpgrade = data.upgrades;
        game->DataEnemy = data.enemies;
        dm->AddComponent<DataManager>()->Load(game, data.levels);

        SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* screen = SceneObject::CreateWith<RectTransform>("MergeScreen", canvas->transform());
        registry = SceneObject::Create("GameFightManager")->AddComponent<GameFightManager>();
        registry->uiMerge = screen->AddComponent<UIMerge>();

        effects = SceneObject::Create("EffectFightManager")->AddComponent<EffectFightManager>();
        effects->hitVFX = Keep("HitVFX");
        effects->hitCritVFX = Keep("HitCritVFX");
        effects->hitEVFX = Keep("HitEVFX");
        effects->healVFX = Keep("HealVFX");
        effects->damageAmount = NumberTemplate("PlayerDamage");
        effects->damageEnemyAmount = NumberTemplate("EnemyDamage");

        slot = SceneObject::CreateWith<RectTransform>("WeaponSlot", screen->transform())->AddComponent<WeaponSlot>();

        SceneObject* player = SceneObject::Create("Player");
        player->SetTag("Player");
        player->transform()->SetPosition({PlayerFight::kLineX, PlayerFight::kLineY, 0});
        // The models face +x; the fight road runs along +z.
        player->transform()->SetLocalRotation(Transform::EulerToQuaternion({0, -90, 0}));
        for (int form = 1; form <= 2; ++form) {
            SceneObject* model = SceneObject::Place(BuildBoxerForm(form), player->transform());
            model->AddComponent<Animator>(controllerBoxer_);
            auto* action = model->AddComponent<PlayerFightAction>();
            action->currentHand = MakeHand(*model);
            SceneObject* weapon = SceneObject::Create("Weapon", action->currentHand.Get());
            weapon->AddComponent<WeaponStat>()->powerStat = 5;
            model->SetActive(form == 1);
        }
        Transform* head = player->transform()->GetChild(0);
        SceneObject* bar = SceneObject::CreateWith<RectTransform>("HealthBar", head);
        playerBar = bar->AddComponent<PlayerHealthBar>();
        playerBar->txtPlayerHealth =
            SceneObject::CreateWith<RectTransform>("Text", bar->transform())->AddComponent<Text>();
        playerBar->playerBar = SceneObject::CreateWith<RectTransform>("Fill", bar->transform())->AddComponent<Image>();

        machine = player->AddComponent<PlayerFightStateManager>();
        fighter = player->AddComponent<PlayerFight>();
        fighter->pfsm = machine;
        fighter->weaponSlot = slot;

        loseUI = Panel("LosePanel")->AddComponent<UILose>();
        reviveUI = Panel("RevivePanel")->AddComponent<UIRevive>();
        winUI = Panel("WinPanel")->AddComponent<UIWin>();
        for (auto [texts, owner] :
             {std::pair{&winTexts_, winUI->gameObject()}, std::pair{&loseTexts_, loseUI->gameObject()}}) {
            texts->first = SceneObject::CreateWith<RectTransform>("Reward", owner->transform())->AddComponent<Text>();
            texts->second = SceneObject::CreateWith<RectTransform>("Level", owner->transform())->AddComponent<Text>();
        }
        winUI->txtRewardAmount = winTexts_.first;
        winUI->txtLevel = winTexts_.second;
        loseUI->txtRewardAmount = loseTexts_.first;
        loseUI->txtLevel = loseTexts_.second;
        reviveUI->player = player;
        reviveUI->uiLose = loseUI->gameObject();
        reviveUI->reviveTimer =
            SceneObject::CreateWith<RectTransform>("Ring", reviveUI->transform())->AddComponent<Image>();
        reviveUI->txtTimer =
            SceneObject::CreateWith<RectTransform>("Timer", reviveUI->transform())->AddComponent<Text>();

        auto* win = player->AddComponent<PlayerWin>();
        win->uiWin = winUI->gameObject();
        auto* lose = player->AddComponent<PlayerLose>();
        lose->pfsm = machine;
        lose->uiRevive = reviveUI->gameObject();

        SceneObject* button = SceneObject::CreateWith<RectTransform>("BtnDefend", canvas->transform());
        shieldVisual = SceneObject::Create("Shield", player->transform()->GetChild(0));
        shieldVisual->SetActive(false);
        // The button takes the player when it is made, as the scene file sets it.
        button->SetActive(false);
        defend = button->AddComponent<OnDefend>();
        defend->player = player->transform();
        defend->shield = shieldVisual;
        button->SetActive(true);
    }

    /// Spawns the level's next enemy `distance` ahead of the boxer, as the run does.
    SceneObject* SpawnEnemy(float distance = 3.5f) {
        const Vector3 p = Player()->transform()->Position();
        enemy =
            Instantiate(*enemyTemplate_, Vector3(p.x, p.y, p.z + distance), Transform::EulerToQuaternion({0, 90, 0}));
        return enemy.Get();
    }
    /// The weapon slot's arming: the enemy boxes and the boxer enters the fight.
    void Arm(bool heavy = false, bool enemyBoxes = true) {
        slot->heavyWeapon = heavy;
        if (enemyBoxes) EventDispatcherExtension::PostEvent(nullptr, EventID::EnemyFight);
        EventDispatcherExtension::PostEvent(nullptr, EventID::ChangeToFightState);
    }
    /// A fresh scene with an armed fight against the level's first enemy.
    /// With `enemyBoxes` false the enemy stands in its merge pose: a target that never strikes.
    void StartFight(bool heavy = false, float distance = 3.5f, bool enemyBoxes = true) {
        Load();
        SpawnEnemy(distance);
        Frames(1);
        Arm(heavy, enemyBoxes);
        Frames(1);
    }

    /// One accepted tap and its punch played until the next tap is admitted; answers the
    /// animator state the tap started.
    std::string Punch() {
        fighter->BtnFight();
        Frames(1);
        const std::string state = BoxerAnim()->CurrentStateName();
        RunUntil([&] { return !fighter->endAnim; }, kFps * 2);
        return state;
    }

    // ---- reading the scene ------------------------------------------------------------------
    SceneObject* Player() { return fighter->gameObject(); }
    Animator* BoxerAnim() { return fighter->anim.Get(); }
    EnemyBoxing* Boxing() { return enemy ? enemy->GetComponent<EnemyBoxing>() : nullptr; }
    Animator* EnemyAnim() { return Boxing() ? Boxing()->anim.Get() : nullptr; }
    EnemyHealthBar* EnemyBar() { return enemy ? enemy->GetComponentInChildren<EnemyHealthBar>() : nullptr; }
    PlayerState State() { return machine->CurrentState()->StateKey(); }
    EnemyState EnemyStateNow() { return enemy->GetComponent<EnemyFightStateManager>()->CurrentState()->StateKey(); }
    float PlayerZ() { return Player()->transform()->Position().z; }
    float EnemyZ() { return enemy->transform()->Position().z; }
    /// Damage numbers on the merge screen, oldest first.
    std::vector<std::string> Numbers(const std::string& name) {
        std::vector<std::string> out;
        Transform* screen = registry->uiMerge->transform();
        for (int i = 0; i < screen->ChildCount(); ++i)
            if (screen->GetChild(i)->gameObject()->Name() == name)
                out.push_back(screen->GetChild(i)->GetComponent<Text>()->text);
        return out;
    }
    /// Runs until `event` is posted (at most `maxFrames`); answers whether it came.
    bool RunUntilEvent(EventID event, int maxFrames = kFps * 10) {
        bool seen = false;
        auto cb = EventCallback::Lambda(nullptr, [&](const EventParam&) { seen = true; });
        EventDispatcher::Instance().RegisterListener(event, cb);
        const bool ok = RunUntil([&] { return seen; }, maxFrames);
        EventDispatcher::Instance().RemoveListener(event, cb);
        return ok;
    }
    /// Counts posts of `event` from now on.
    std::shared_ptr<int> Count(EventID event) {
        auto n = std::make_shared<int>(0);
        EventDispatcher::Instance().RegisterListener(event,
                                                     EventCallback::Lambda(nullptr, [n](const EventParam&) { ++*n; }));
        return n;
    }

    FightData data = DefaultData();
    Ref<GameFightManager> registry;
    Ref<EffectFightManager> effects;
    Ref<WeaponSlot> slot;
    Ref<PlayerFightStateManager> machine;
    Ref<PlayerFight> fighter;
    Ref<PlayerHealthBar> playerBar;
    Ref<OnDefend> defend;
    Ref<SceneObject> shieldVisual;
    Ref<UIWin> winUI;
    Ref<UILose> loseUI;
    Ref<UIRevive> reviveUI;
    Ref<SceneObject> enemy;

private:
    Ref<SceneObject> Keep(const std::string& name) {
        templates_.push_back(SceneObject::CreateDetached(name));
        return templates_.back().get();
    }
    Ref<SceneObject> NumberTemplate(const std::string& name) {
        templates_.push_back(SceneObject::CreateDetachedWith<RectTransform>(name));
        SceneObject& t = *templates_.back();
        auto* move = t.AddComponent<DamageEffMove>();
        move->txtDamageTaken = t.AddComponent<Text>();
        move->offset = 100;
        return &t;
    }
    SceneObject* Panel(const std::string& name) {
        SceneObject* p = SceneObject::CreateWith<RectTransform>(name, registry->uiMerge->transform()->Parent());
        p->SetActive(false);
        return p;
    }
    // The enemy template: two forms with a hand each, the health bar and two weapons (light
    // power 2, heavy power 4), as the content's enemy template carries them.
    void MakeTemplates() {
        if (enemyTemplate_) return;
        auto barTmpl = SceneObject::CreateDetachedWith<RectTransform>("EnemyHealthBar");
        auto* bar = barTmpl->AddComponent<EnemyHealthBar>();
        auto text = SceneObject::CreateDetachedWith<RectTransform>("Text");
        bar->txtEnemyHealth = text->AddComponent<Text>();
        SceneObject::Place(std::move(text), barTmpl->transform());
        auto fill = SceneObject::CreateDetachedWith<RectTransform>("Fill");
        bar->enemyBar = fill->AddComponent<Image>();
        SceneObject::Place(std::move(fill), barTmpl->transform());

        std::vector<Ref<SceneObject>> weapons;
        for (auto [power, heavy] : {std::pair{2.0f, false}, std::pair{4.0f, true}}) {
            auto w = SceneObject::CreateDetached(heavy ? "Mace" : "Stick");
            auto* stat = w->AddComponent<WeaponStat>();
            stat->powerStat = power;
            stat->heavy = heavy;
            weapons.push_back(w.get());
            templates_.push_back(std::move(w));
        }

        auto root = SceneObject::CreateDetached("Enemy");
        root->SetTag("Enemy");
        auto* fsm = root->AddComponent<EnemyFightStateManager>();
        auto* merge = root->AddComponent<EnemyMerge>();
        root->AddComponent<EnemyBoxing>()->efsm = fsm;
        root->AddComponent<EnemyIdle>()->efsm = fsm;
        root->AddComponent<EnemyDie>()->efsm = fsm;
        merge->healthBar = barTmpl.get();
        merge->weaponList = weapons;
        for (int form = 1; form <= 2; ++form) {
            SceneObject* model = SceneObject::Place(BuildBoxerForm(form), root->transform());
            model->AddComponent<Animator>(controllerEnemy_);
            auto* action = model->AddComponent<EnemyFightAction>();
            action->currentHand = MakeHand(*model);
            merge->handList.push_back(action->currentHand->gameObject());
        }
        templates_.push_back(std::move(barTmpl));
        enemyTemplate_ = root.get();
        templates_.push_back(std::move(root));
    }

    std::shared_ptr<const AnimatorController> controllerBoxer_;
    std::shared_ptr<const AnimatorController> controllerEnemy_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    Ref<SceneObject> enemyTemplate_;
    std::pair<Ref<Text>, Ref<Text>> winTexts_;
    std::pair<Ref<Text>, Ref<Text>> loseTexts_;
};

}  // namespace rf::fighttest
