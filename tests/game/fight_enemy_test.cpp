// The enemy in the fight, through the frame loop and its real attack clips: its appearance with
// the queue's row, the attack loop and its random wait, a tap cancelling the wait, the wait
// shortened by hits and restored by its own impacts, distance keeping, and its death.
#include "tests/game/fight_fixture.h"

#include "engine/core/time.h"
#include "game/fight/fight_common.h"

namespace rf::fighttest {
namespace {

using FightEnemyTest = FightFixture;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// The space is part of the prefix, so a name that merely begins with the same letters does not
// count.
bool Attacking(Animator* a) {
    const std::string& s = a->CurrentStateName();
    return s.rfind("Light ", 0) == 0 || s.rfind("Heavy ", 0) == 0;
}

// Forms count from 1 and the models from 0, so the front row's form shows child 0 and hides child
// 1. The body and weapon are in place after one frame; the health figures are read one frame
// later.
TEST_F(FightEnemyTest, TheEnemyAppearsWithTheFrontRowsFormWeaponAndHealthBar) {
    Load();
    SpawnEnemy();
    Frames(1);
    EXPECT_EQ(EnemyStateNow(), EnemyState::Merge);
    EXPECT_TRUE(enemy->transform()->GetChild(0)->gameObject()->ActiveSelf());
    EXPECT_FALSE(enemy->transform()->GetChild(1)->gameObject()->ActiveSelf());
    Transform* bar = enemy->transform()->GetChild(0)->Find("EnemyHealthBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->LocalPosition(), Vector3(0, 4.5f, -0.4f));
    Transform* hand = enemy->transform()->GetChild(0)->Find(kGlove);
    ASSERT_NE(fight::HeldWeapon(hand), nullptr);
    EXPECT_EQ(fight::HeldWeapon(hand)->GetComponent<WeaponStat>()->powerStat, 2.0f);
    Frames(1);
    EXPECT_EQ(EnemyBar()->totalHp, 40.0f);
    EXPECT_EQ(EnemyBar()->txtEnemyHealth->text, "40");
    EXPECT_EQ(EnemyBar()->enemyBar->FillAmount(), 1.0f);
}

// With two models, form 9 is held to index 1. The merge and boxing behaviours each keep their own
// index, so both are checked; otherwise the enemy could change body between the two states.
TEST_F(FightEnemyTest, AFormPastTheModelsShowsTheLastModelInBothSetUps) {
    data.enemies[0].form = 9;
    StartFight();
    EXPECT_EQ(enemy->GetComponent<EnemyMerge>()->currentForm, 1);
    EXPECT_EQ(Boxing()->currentForm, 1);
    EXPECT_TRUE(enemy->transform()->GetChild(1)->gameObject()->ActiveSelf());
    ASSERT_NE(Boxing()->currentWeapon.Get(), nullptr);
}

TEST_F(FightEnemyTest, WithoutInputTheEnemyAttacksEveryOneToOneAndAHalfSecondsWithItsWeaponsFamily) {
    for (bool heavyWeapon : {false, true}) {
        SCOPED_TRACE(heavyWeapon ? "heavy" : "light");
        // Puts row 1 at the front of the level's queue, so the second pass fights an enemy with a
        // heavy weapon.
        if (heavyWeapon) data.levels[0].enemyLevel = {1};
        StartFight();
        EXPECT_EQ(EnemyBoxing::minAction, 1.0f);
        EXPECT_EQ(EnemyBoxing::maxAction, 1.5f);
        std::vector<double> starts;
        double last = Time::TimeSinceStartPrecise();
        for (int attacks = 0; attacks < 4;) {
            ASSERT_TRUE(RunUntil([&] { return Attacking(EnemyAnim()); }, kFps * 3));
            const double now = Time::TimeSinceStartPrecise();
            EXPECT_EQ(EnemyAnim()->CurrentStateName().substr(0, 6), heavyWeapon ? "Heavy " : "Light ");
            starts.push_back(now - last);
            ++attacks;
            // Waits for the clip to end before looking again, or the same attack would be counted
            // several times.
            RunUntil([&] { return !Attacking(EnemyAnim()); }, kFps * 3);
            last = Time::TimeSinceStartPrecise();
        }
        // The first wait starts with the fight; later ones when the loop picks up again, which is
        // the frame after the attack began, so the clip's length is part of the rhythm.
        EXPECT_GE(starts[0], 1.0 - 1e-6);
        // The wait is random, up to 1.5 s, and the two extra frames allow for its end being
        // noticed only on a frame boundary.
        EXPECT_LE(starts[0], 1.5 + 2.0 / kFps);
        // Health lost by the player shows that the clips' impacts land, not just that the clips
        // play.
        EXPECT_LT(playerBar->currentHp, 100.0f);
    }
}

TEST_F(FightEnemyTest, ATapDuringTheWaitCancelsItAndTheNextAttackWaitsAfreshFromTheTap) {
    StartFight();
    // 0.9 s is below the shortest wait of 1 s, so the first attack is still pending when the tap
    // comes.
    Seconds(0.9f);
    ASSERT_FALSE(Attacking(EnemyAnim()));
    ASSERT_TRUE(Boxing()->ThrowHand);
    fighter->BtnFight();
    EXPECT_FALSE(Boxing()->ThrowHand);
    const double tap = Time::TimeSinceStartPrecise();
    // The punch's own impact shortens the next wait to at least 0.9 s.
    ASSERT_TRUE(RunUntil([&] { return Attacking(EnemyAnim()); }, kFps * 3));
    // The lower bound tells the two cases apart: an uncancelled wait, at most 1.5 s long, would
    // end no later than 0.6 s after the tap, well short of 0.9 s.
    EXPECT_GE(Time::TimeSinceStartPrecise() - tap, 0.9 - 1e-6);
}

TEST_F(FightEnemyTest, HitsInARowShortenTheWaitToItsFloorsAndTheEnemysImpactRestoresIt) {
    StartFight(false, 3.5f);
    struct Step {
        EventID hurt;
        int times;
        float min, max;
    };
    // The steps add up, since nothing resets the range between them. Each hit takes 0.1 off both
    // ends until that end meets its own floor: five hits bring 1.0 to 1.5 down to 0.5 to 1.0, then
    // only the upper end moves, reaching 0.7 at the eighth.
    const Step steps[] = {
        {EventID::EnemyHurt, 1, 0.9f, 1.4f},
        {EventID::EnemyHurt, 4, 0.5f, 1.0f},  // five in all
        {EventID::EnemyHurt, 3, 0.5f, 0.7f},
        {EventID::EnemyHurt, 5, 0.5f, 0.7f},  // eight, then no lower
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.times; ++i) EventDispatcherExtension::PostEvent(nullptr, s.hurt, EventParam(1.0f));
        EXPECT_NEAR(EnemyBoxing::minAction, s.min, 1e-5f);
        EXPECT_NEAR(EnemyBoxing::maxAction, s.max, 1e-5f);
    }
    // Calls the enemy's impact directly instead of waiting for a clip to reach it. The restored
    // range is compared exactly, whereas the repeated subtractions above need a tolerance.
    enemy->transform()->GetChild(0)->GetComponent<EnemyFightAction>()->Fight();
    EXPECT_EQ(EnemyBoxing::minAction, 1.0f);
    EXPECT_EQ(EnemyBoxing::maxAction, 1.5f);
    // Four critical hits reach the floor as well.
    for (int i = 0; i < 4; ++i) EventDispatcherExtension::PostEvent(nullptr, EventID::EnemyHurtCrit, EventParam(1.0f));
    // The upper end drops from 1.5 to 0.7 in four hits, so a critical hit has to take at least 0.2
    // off it, twice as much as a plain one.
    EXPECT_NEAR(EnemyBoxing::minAction, 0.5f, 1e-5f);
    EXPECT_NEAR(EnemyBoxing::maxAction, 0.7f, 1e-5f);
}

TEST_F(FightEnemyTest, TheEnemyKeepsBetweenTwoAndAHalfAndFourAndAHalfUnitsAheadOnlyWhenOutOfRange) {
    struct Case {
        float start, end;
    };
    // The limit that triggers a move is not the distance it moves to. A gap of 1.9 is opened to
    // 2.5 and one of 6.0 is closed to 4.5, yet 5.5 is left alone although it is wider than 4.5.
    for (Case c : {Case{1.9f, 2.5f}, Case{3.0f, 3.0f}, Case{5.5f, 5.5f}, Case{6.0f, 4.5f}}) {
        SCOPED_TRACE(c.start);
        StartFight(false, c.start);
        Seconds(0.3f);
        EXPECT_NEAR(EnemyZ() - PlayerZ(), c.end, 1e-4f);
    }
}

// The damage text is rounded up, so 14.2 shows as 15. The enemy stands at the larger z, so adding
// 2 moves it away from the player.
TEST_F(FightEnemyTest, AHurtEnemyRecoilsTwoUnitsAndShowsTheDamageOnTheRight) {
    StartFight(false, 2.5f);
    const float z = EnemyZ();
    EventDispatcherExtension::PostEvent(nullptr, EventID::EnemyHurt, EventParam(14.2f));
    Frames(1);
    EXPECT_EQ(EnemyAnim()->CurrentStateName(), "Hurt");
    EXPECT_EQ(Numbers("EnemyDamage"), std::vector<std::string>{"15"});
    EXPECT_EQ(registry->uiMerge->transform()->Find("EnemyDamage")->LocalPosition().x, 154.0f);
    Seconds(0.3f);
    EXPECT_NEAR(EnemyZ(), z + 2, 1e-4f);
}

TEST_F(FightEnemyTest, AtZeroTheEnemyFallsOnceAndASecondLaterTheRunGoesOnAndTheQueueMovesUp) {
    // The counters are set up before the hit because the fall is announced during the frames that
    // follow. The hit of 1000 far exceeds the enemy's 40 health, and the bar has to stop at 0.
    StartFight(false, 2.5f);
    auto deathAnims = Count(EventID::DeathAnim);
    auto moves = Count(EventID::ChangeToMoveState);
    auto deaths = Count(EventID::EnemyDeath);
    auto displays = Count(EventID::UpdateLevelDisplay);
    EventDispatcherExtension::PostEvent(nullptr, EventID::HitEnemy, EventParam(1000.0f));
    EXPECT_EQ(EnemyBar()->currentHp, 0.0f);
    Frames(1);
    EXPECT_EQ(*deathAnims, 1);
    EXPECT_TRUE(Boxing()->death);
    EXPECT_EQ(EnemyAnim()->CurrentStateName(), "Death");
    EXPECT_EQ(EnemyBar()->txtEnemyHealth->text, "0");

    // During the fall: more hits leave 0 and post nothing; hurt reactions and taps change nothing.
    const float z = EnemyZ();
    EventDispatcherExtension::PostEvent(nullptr, EventID::HitEnemy, EventParam(5.0f));
    EventDispatcherExtension::PostEvent(nullptr, EventID::EnemyHurt, EventParam(5.0f));
    fighter->BtnFight();
    Seconds(0.9f);
    EXPECT_EQ(EnemyBar()->currentHp, 0.0f);
    EXPECT_EQ(*deathAnims, 1);
    EXPECT_EQ(*moves, 0);
    // A recoil would have added 2 to z, and an accepted hurt would have lowered the shortest wait
    // to 0.9, so these exact values show that the falling enemy ignored the event.
    EXPECT_EQ(EnemyZ(), z);
    EXPECT_EQ(EnemyBoxing::minAction, 1.0f);
    EXPECT_EQ(EnemyAnim()->CurrentStateName(), "Death") << "a falling enemy throws no punch";

    // Together with the 0.9 s above this completes the second, and each announcement must have
    // come exactly once.
    Seconds(0.1f);
    EXPECT_EQ(*moves, 1);
    EXPECT_EQ(*deaths, 1);
    EXPECT_EQ(*displays, 1);
    // The object is gone one frame after its death is announced, which is when the handle tests
    // false. Its row has left the queue as well, leaving only row 1.
    Frames(1);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(DataManager::instance->LevelRow(0).enemyLevel, std::vector<int>{1});

    // The next enemy of the level takes the next row: form 2, 60 health.
    SpawnEnemy();
    Frames(2);
    EXPECT_TRUE(enemy->transform()->GetChild(1)->gameObject()->ActiveSelf());
    EXPECT_EQ(EnemyBar()->totalHp, 60.0f);
}

TEST_F(FightEnemyTest, ThePlayersFallSendsTheEnemyIdleAndAReviveMakesItBoxAgain) {
    StartFight();
    EventDispatcherExtension::PostEvent(nullptr, EventID::HitPlayer, EventParam(500.0f));
    Frames(1);
    EXPECT_EQ(EnemyStateNow(), EnemyState::Idle);
    EXPECT_FALSE(Boxing()->ThrowHand);
    // Three seconds is twice the longest wait, so an attack loop still running would have struck
    // by now.
    Seconds(3);
    EXPECT_FALSE(Attacking(EnemyAnim()));
    // The state is read straight after posting, with no frame between, so the event has to switch
    // the machine inside the call. The two seconds allowed afterwards cover the longest wait of
    // 1.5 s.
    EventDispatcherExtension::PostEvent(nullptr, EventID::EnemyFight);
    EXPECT_EQ(EnemyStateNow(), EnemyState::Boxing);
    EXPECT_TRUE(RunUntil([&] { return Attacking(EnemyAnim()); }, kFps * 2));
}

}  // namespace
}  // namespace rf::fighttest
