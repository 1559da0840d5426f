// The phone's vibration through the driver: a merge and a hit in the first level's fight ask
// for their patterns; the settings switch turns them off, and the choice is saved.
#include <string>
#include <vector>

#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr const char* kBoard = "Canvas/Hud/MergeDisplay/MergeArea/Slot";

class HapticsTest : public DriverSession {
protected:
    /// The reasons of the patterns asked for since `since`.
    std::vector<std::string> Felt(uint64_t since) {
        std::vector<std::string> why;
        const json asked = Ask({{"cmd", "haptics"}, {"since", since}});
        for (const json& a : asked["haptics"]) why.push_back(a["why"]);
        return why;
    }
    uint64_t Next() { return Ask({{"cmd", "haptics"}})["next"].get<uint64_t>(); }
    /// The first level's board, its two items merged and carried into the fight, a few punches.
    std::vector<std::string> MergeAndPunch() {
        const uint64_t since = Next();
        Ask({{"cmd", "advance"}, {"seconds", 7}});
        Ask({{"cmd", "drag"},
             {"from", {{"path", std::string(kBoard) + "0/#0"}}},
             {"to", {{"path", std::string(kBoard) + "1"}}}});
        Ask({{"cmd", "drag"},
             {"from", {{"path", std::string(kBoard) + "1/#0"}}},
             {"to", {{"path", "Canvas/Hud/MergeDisplay/WeaponSlot"}}}});
        for (int i = 0; i < 12; ++i) {
            Ask({{"cmd", "click"}, {"path", "Canvas/Hud/FightinArea/BtnPunch"}});
            Ask({{"cmd", "advance"}, {"seconds", 0.3}});
        }
        return Felt(since);
    }
    void Start() {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        o.seed = 5;
        ASSERT_NO_FATAL_FAILURE(Open(o));
        Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    }
};

TEST_F(HapticsTest, AMergeAndAHitVibrateUntilTheSwitchIsTurnedOffAndTheChoiceIsSaved) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<std::string> on = MergeAndPunch();
    EXPECT_NE(std::find(on.begin(), on.end(), "merge"), on.end()) << ::testing::PrintToString(on);
    EXPECT_NE(std::find(on.begin(), on.end(), "hit"), on.end()) << ::testing::PrintToString(on);
    const json first = Ask({{"cmd", "haptics"}, {"since", Next() - 1}})["haptics"][0];
    EXPECT_TRUE(first["pattern"].is_array() && !first["pattern"].empty() && first["pattern"][0].get<int>() > 0);

    // The settings switch (the gym's panel calls this) turns it off, saved for the next start.
    Ask({{"cmd", "call"},
         {"path", "AudioManager"},
         {"component", "AudioManager"},
         {"method", "OnChangeHaptics"},
         {"args", {0}}});
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"]["Haptics"]["value"], 0);
    SessionOptions o;
    o.dataDir = dir;
    o.seed = 5;
    ASSERT_NO_FATAL_FAILURE(Open(o));
    Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_TRUE(MergeAndPunch().empty()) << "switched off, nothing vibrates";
}

}  // namespace
}  // namespace rf
