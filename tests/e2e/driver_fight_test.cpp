// The fight played through the automation driver by click, press, release, drag and time only:
// a fresh install plays level index 0 from the loading screen to the win panel, claims and is
// back in the gym with the reward and the next level; a lost fight, a revive for an ad, a second
// fall and the lose panel's claim.
#include <functional>
#include <string>

#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr const char* kFightMergeArea = "Canvas/Hud/MergeDisplay/MergeArea/";
constexpr const char* kFightPunch = "Canvas/Hud/FightinArea/BtnPunch";
constexpr const char* kDefend = "Canvas/Hud/FightinArea/BtnDefend";
constexpr int kMerge = 4, kFight = 5, kLose = 7;

class E2eFightTest : public DriverSession {
protected:
    void Start() {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        o.seed = 7;
        ASSERT_NO_FATAL_FAILURE(Open(o));
    }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Click(const std::string& path) { Ask({{"cmd", "click"}, {"path", path}}); }
    bool Active(const std::string& path) {
        const json a = driver->Handle(json{{"cmd", "find"}, {"path", path}}.dump());
        return a.value("ok", false) && a["activeInHierarchy"].get<bool>();
    }
    int State() { return Field("Player", "PlayerFightStateManager", "CurrentState").get<int>(); }
    /// A saved number (money and gems are saved as texts), 0 when it was never written.
    double Pref(const char* key) {
        const json p = Ask({{"cmd", "prefs"}})["prefs"];
        if (!p.contains(key)) return 0;
        const json& v = p[key]["value"];
        return v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>();
    }
    float PlayerHp() {
        return Field("Canvas/HealthBars/PlayerHealthBarUI", "PlayerHealthBar", "currentHp").get<float>();
    }
    bool WaitFor(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (done()) return true;
            Advance(0.1);
        }
        return done();
    }
    /// From the loading screen into level 0's first fight, armed with two merged Hand Wraps.
    void IntoTheFight() {
        ASSERT_NO_FATAL_FAILURE(Start());
        Advance(2.5);
        ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 2);
        ASSERT_TRUE(WaitFor([&] { return State() == kMerge; }, 10)) << "the first enemy stops the run";
        Ask({{"cmd", "drag"},
             {"from", {{"path", std::string(kFightMergeArea) + "Slot0/#0"}}},
             {"to", {{"path", std::string(kFightMergeArea) + "Slot1"}}}});
        Ask({{"cmd", "drag"},
             {"from", {{"path", std::string(kFightMergeArea) + "Slot1/#0"}}},
             {"to", {{"path", "Canvas/Hud/MergeDisplay/WeaponSlot"}}}});
        ASSERT_EQ(State(), kFight);
        ASSERT_TRUE(Active(kFightPunch));
    }
};

TEST_F(E2eFightTest, AFreshInstallWinsLevelOneClaimsAndIsBackInTheGymWithTheRewardAndTheNextLevel) {
    ASSERT_NO_FATAL_FAILURE(IntoTheFight());
    EXPECT_EQ(Field("Canvas/Hud/TxtLevelNo", "Text", "text"), "LEVEL 1");
    const float full = PlayerHp();
    EXPECT_EQ(Field("Canvas/HealthBars/PlayerHealthBarUI/TxtHealth", "Text", "text"), "20");

    // Held through the enemy's first punches: nothing gets through the shield.
    Ask({{"cmd", "press"}, {"path", kDefend}});
    EXPECT_TRUE(Active("Player/Shield"));
    Advance(3);
    EXPECT_EQ(PlayerHp(), full);
    Ask({{"cmd", "release"}});
    EXPECT_FALSE(Active("Player/Shield"));

    // Punch until the enemy falls; a second later the run goes on and, with no encounter left,
    // the level is won.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (Field("Enemy", "EnemyBoxing", "death").get<bool>()) return true;
            if (Active(kFightPunch)) Click(kFightPunch);
            return false;
        },
        30));
    // A falling enemy is no longer an encounter: the boxer who starts to run inside it must
    // not stop for it a second time.
    EXPECT_FALSE(Field("Enemy", "BoxCollider", "enabled").get<bool>());
    ASSERT_TRUE(WaitFor([&] { return Active("Canvas/WinPanel"); }, 5));
    Ask({{"cmd", "step"}});  // the panel writes its texts when it first runs
    EXPECT_EQ(Field("Canvas/WinPanel/Card/TxtRewardAmount", "Text", "text"), "+300");
    EXPECT_EQ(Field("Canvas/WinPanel/Card/TxtLevel", "Text", "text"), "Level 1");
    const double money = Pref("Money"), gems = Pref("Gem");

    Click("Canvas/WinPanel/Card/BtnClaim");
    EXPECT_EQ(Ask({{"cmd", "scene"}})["index"], 1) << "before the gym's first punch earns anything";
    EXPECT_EQ(Pref("Money"), money + 300);
    EXPECT_EQ(Pref("Gem"), gems + 10);
    EXPECT_EQ(Pref("LevelCurrent"), 1);
    const json events = Ask({{"cmd", "events"}})["events"];
    bool won = false;
    for (const json& e : events) won = won || (e["name"] == "win_level" && e["params"]["level"] == 0);
    EXPECT_TRUE(won) << "the win is logged with the level before it advances";
}

TEST_F(E2eFightTest, ALostFightIsRevivedForAnAdThenLostAgainAndTheLosePanelPaysAFifth) {
    ASSERT_NO_FATAL_FAILURE(IntoTheFight());
    ASSERT_TRUE(WaitFor([&] { return Active("Canvas/RevivePanel"); }, 60))
        << "the enemy beats a boxer who never punches";
    EXPECT_EQ(State(), kLose);
    EXPECT_FALSE(Active("Player"));
    EXPECT_EQ(Field("Canvas/RevivePanel/Card/TxtTimer", "Text", "text"), "5s");

    Advance(1);
    Click("Canvas/RevivePanel/Card/BtnRevive");
    EXPECT_EQ(Ask({{"cmd", "ad"}})["showing"], "rewarded");
    ASSERT_TRUE(WaitFor([&] { return Active("Player"); }, 10)) << "the ad ends and the boxer comes back";
    EXPECT_FALSE(Active("Canvas/RevivePanel"));
    EXPECT_FALSE(Active("Canvas/LosePanel"));
    EXPECT_EQ(State(), kFight);
    EXPECT_EQ(PlayerHp(), 20.0f);

    ASSERT_TRUE(WaitFor([&] { return Active("Canvas/RevivePanel"); }, 60));
    Advance(5.5);
    EXPECT_EQ(Field("Canvas/RevivePanel/Card/TxtTimer", "Text", "text"), "0s");
    Advance(0.6);
    ASSERT_TRUE(Active("Canvas/LosePanel"));
    EXPECT_EQ(Field("Canvas/LosePanel/Card/TxtRewardAmount", "Text", "text"), "+60");
    const double money = Pref("Money");
    Click("Canvas/LosePanel/Card/BtnClaim");
    EXPECT_EQ(Ask({{"cmd", "scene"}})["index"], 1);
    EXPECT_EQ(Pref("Money"), money + 60);
    EXPECT_EQ(Pref("LevelCurrent"), 0);
}

}  // namespace
}  // namespace rf
