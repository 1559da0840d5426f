// The boxer in the fight, through the frame loop and the real punch clips: the combo's triggers
// and its carry-over, the punch lock, the damage of ordinary and critical impacts, the step
// towards a distant enemy, a hit taken with and without the shield, and the defend button.
#include "tests/game/fight_fixture.h"

#include "engine/core/input.h"
#include "game/fight/fight_keys.h"

namespace rf::fighttest {
namespace {

using FightPlayerTest = FightFixture;

TEST_F(FightPlayerTest, TapsPlayTheComboZeroOneZeroOneTwoThenStartAgainAndImpactsDealAttackPlusWeapon) {
    for (bool heavy : {false, true}) {
        SCOPED_TRACE(heavy ? "heavy" : "light");
        data.enemies[0].hp = 10000;
        StartFight(heavy, 2.0f, false);
        const std::string family = heavy ? "Heavy " : "Light ";
        std::vector<float> hits;
        std::vector<int> kinds;
        EventDispatcher::Instance().RegisterListener(
            EventID::HitEnemy,
            EventCallback::Lambda(nullptr, [&](const EventParam& p) { hits.push_back(p.AsFloat()); }));
        EventDispatcher::Instance().RegisterListener(
            EventID::EnemyHurt, EventCallback::Lambda(nullptr, [&](const EventParam&) { kinds.push_back(0); }));
        EventDispatcher::Instance().RegisterListener(
            EventID::EnemyHurtCrit, EventCallback::Lambda(nullptr, [&](const EventParam&) { kinds.push_back(1); }));

        std::vector<std::string> states;
        for (int i = 0; i < 6; ++i) states.push_back(Punch());
        EXPECT_EQ(states, (std::vector<std::string>{family + "0", family + "1", family + "0", family + "1",
                                                    family + "2", family + "0"}));
        // Attack 10 + weapon 5; the finisher of the combo lands critical at 1.2 times.
        EXPECT_EQ(hits, (std::vector<float>{15, 15, 15, 15, 18, 15}));
        EXPECT_EQ(kinds, (std::vector<int>{0, 0, 0, 0, 1, 0}));
        EXPECT_EQ(fighter->moveCount, 1);
    }
}

TEST_F(FightPlayerTest, AFightEndedMidComboCarriesItsPlaceIntoTheNextFight) {
    data.enemies[0].hp = 10000;
    StartFight(false, 2.0f, false);
    for (int i = 0; i < 3; ++i) Punch();  // digits 0, 1, 0
    machine->TransitionToState(PlayerState::Move, 0);
    Seconds(1);
    EventDispatcherExtension::PostEvent(nullptr, EventID::ChangeToFightState);
    Frames(1);
    ASSERT_EQ(State(), PlayerState::Fight);
    EXPECT_FALSE(fighter->endAnim);
    EXPECT_EQ(Punch(), "Light 1");
}

TEST_F(FightPlayerTest, TapsDuringAPunchAreIgnoredEntirely) {
    StartFight(false, 4.0f, false);
    auto staggers = Count(EventID::Staggered);
    fighter->BtnFight();
    EXPECT_EQ(*staggers, 1);
    const float z = PlayerZ();
    Frames(2);
    for (int i = 0; i < 3; ++i) fighter->BtnFight();
    EXPECT_EQ(*staggers, 1);
    EXPECT_EQ(fighter->moveCount, 1);
    EXPECT_FALSE(BoxerAnim()->IsTriggerSet("Light 1"));
    Seconds(0.3f);
    EXPECT_NEAR(PlayerZ(), z + 1.5f, 1e-4f) << "only the accepted tap steps forward";
}

TEST_F(FightPlayerTest, ATapStepsTowardsAnEnemyOnlyWhenItIsFartherThanTwoAndAHalf) {
    struct Case {
        float distance;
        float step;
    };
    for (Case c : {Case{2.0f, 0}, Case{2.5f, 0}, Case{2.6f, 1.5f}, Case{4.0f, 1.5f}}) {
        SCOPED_TRACE(c.distance);
        StartFight(false, c.distance, false);
        const float z = PlayerZ();
        fighter->BtnFight();
        Seconds(0.1f);
        EXPECT_NEAR(PlayerZ(), z + c.step * 0.5f, 0.1f);
        Seconds(0.15f);
        EXPECT_NEAR(PlayerZ(), z + c.step, 1e-4f);
    }
}

TEST_F(FightPlayerTest, AnUnshieldedHitKnocksBackHurtsAndShowsTheDamageOnTheLeft) {
    StartFight(false, 3.5f, false);
    const float z = PlayerZ();
    auto* strike = enemy->transform()->GetChild(0)->GetComponent<EnemyFightAction>();
    strike->Fight();  // enemy weapon 2 + the level's enemy attack 3
    Frames(1);
    EXPECT_EQ(playerBar->currentHp, 95.0f);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "Hurt");
    EXPECT_EQ(Numbers("PlayerDamage"), std::vector<std::string>{"5"});
    EXPECT_EQ(registry->uiMerge->transform()->Find("PlayerDamage")->LocalPosition().x, -146.0f);
    Seconds(0.3f);
    EXPECT_NEAR(PlayerZ(), z - 2, 1e-4f);

    // Hit in the middle of a punch: no knock-back, but the hurt and the released lock.
    fighter->BtnFight();
    Frames(1);
    const float during = PlayerZ();
    strike->Fight();
    EXPECT_FALSE(fighter->endAnim);
    Seconds(0.4f);
    EXPECT_EQ(PlayerZ(), during);
    EXPECT_EQ(playerBar->currentHp, 90.0f);
    EXPECT_EQ(Numbers("PlayerDamage").size(), 2u);
}

TEST_F(FightPlayerTest, AHitWhileTheShieldIsUpIsBlockedCompletelyAndTheEnemyRecoils) {
    StartFight();
    defend->Press();
    Frames(1);
    EXPECT_TRUE(registry->shielded);
    EXPECT_TRUE(shieldVisual->ActiveSelf());
    EXPECT_TRUE(BoxerAnim()->GetBool("Shield"));

    // The enemy's own clip lands its punch on the raised shield.
    auto recoils = std::make_shared<std::vector<float>>();
    EventDispatcher::Instance().RegisterListener(
        EventID::EnemyHurt,
        EventCallback::Lambda(nullptr, [recoils](const EventParam& p) { recoils->push_back(p.AsFloat()); }));
    const float z = PlayerZ();
    ASSERT_TRUE(RunUntilEvent(EventID::PlayerHurt, kFps * 4));
    const float enemyZ = EnemyZ();
    EXPECT_EQ(*recoils, std::vector<float>{0.0f});
    EXPECT_EQ(playerBar->currentHp, 100.0f);
    EXPECT_NE(BoxerAnim()->CurrentStateName(), "Hurt");
    EXPECT_EQ(EnemyAnim()->CurrentStateName(), "Hurt");
    EXPECT_TRUE(Numbers("PlayerDamage").empty());
    EXPECT_TRUE(Numbers("EnemyDamage").empty());
    EXPECT_EQ(EnemyBoxing::minAction, 1.0f);
    EXPECT_EQ(EnemyBoxing::maxAction, 1.5f);
    Seconds(0.3f);
    EXPECT_EQ(PlayerZ(), z);
    EXPECT_NEAR(EnemyZ(), enemyZ + 2, 0.05f);

    // A punch of his own while shielded still lowers the enemy's health, without a number.
    const float hp = EnemyBar()->currentHp;
    Punch();
    EXPECT_EQ(EnemyBar()->currentHp, hp - 15);
    EXPECT_TRUE(Numbers("EnemyDamage").empty());
}

TEST_F(FightPlayerTest, TheDefendButtonPassesItsLastStateToTheAnimatorOncePerFrame) {
    StartFight(false, 3.5f, false);
    defend->Press();
    defend->Release();
    Frames(1);
    EXPECT_FALSE(BoxerAnim()->GetBool("Shield"));
    EXPECT_FALSE(shieldVisual->ActiveSelf());
    EXPECT_FALSE(registry->shielded);

    defend->Press();
    Frames(2);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "Shield");
    defend->Release();
    Frames(1);
    EXPECT_FALSE(BoxerAnim()->GetBool("Shield"));
    Seconds(0.2f);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "Idle");
}

TEST_F(FightPlayerTest, SpacePunchesAndShiftHeldDefendsWhileTheControlsAreShown) {
    StartFight(false, 3.5f, false);
    SceneObject* controls = SceneObject::Create("FightinArea");
    auto* keys = controls->AddComponent<FightKeys>();
    keys->fighter = fighter;
    keys->defend = defend;
    Frames(1);
    Input::PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_TRUE(fighter->endAnim);
    EXPECT_EQ(fighter->moveCount, 1);
    Input::SetKeyHeld(KeyCode::Shift, true);
    Frames(1);
    EXPECT_TRUE(registry->shielded);
    controls->SetActive(false);  // the fight ends with the key still down
    EXPECT_FALSE(registry->shielded);
    Input::SetKeyHeld(KeyCode::Shift, false);
}

TEST_F(FightPlayerTest, TheBoxerIsKeptOnTheFightingLine) {
    StartFight(false, 3.5f, false);
    Player()->transform()->SetPosition({3, 9, -100});
    Frames(1);
    const Vector3 p = Player()->transform()->Position();
    EXPECT_EQ(p.x, PlayerFight::kLineX);
    EXPECT_EQ(p.y, PlayerFight::kLineY);
    EXPECT_EQ(p.z, fighter->minZ);
    EXPECT_EQ(fighter->minZ, -66.0f);
    EXPECT_EQ(fighter->maxZ, 334.0f);
}

}  // namespace
}  // namespace rf::fighttest
