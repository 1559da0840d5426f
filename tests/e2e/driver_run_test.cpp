// The run played through the automation driver by click, drag and time only: a fresh install
// from the loading screen into the run, the first encounter and the board, a merge and the
// arming by drag; a chest round whose offer is picked by a click, and one that finds the board
// full.
#include <filesystem>
#include <fstream>
#include <string>

#include "game/content/game_content.h"
#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr const char* kRunMergeArea = "Canvas/Hud/MergeDisplay/MergeArea/";
constexpr int kRunMerge = 4, kRunMove = 3;

class E2eRunTest : public DriverSession {
protected:
    void SetUp() override {
        DriverSession::SetUp();
        std::filesystem::create_directories(dir);
    }
    void Start(const std::filesystem::path& content = {}) {
        SessionOptions o;
        o.dataDir = dir / "data";
        o.contentDir = content;
        o.fresh = true;
        o.seed = 7;
        ASSERT_NO_FATAL_FAILURE(Open(o));
    }
    bool Active(const std::string& path) {
        return Ask({{"cmd", "find"}, {"path", path}})["activeInHierarchy"].get<bool>();
    }
    int Children(const std::string& path) {
        return static_cast<int>(Ask({{"cmd", "find"}, {"path", path}})["children"].size());
    }
    std::string ItemName(int slot) {
        const json c = Ask({{"cmd", "find"}, {"path", kRunMergeArea + ("Slot" + std::to_string(slot))}})["children"];
        return c.empty() ? std::string() : c[0].get<std::string>();
    }
    int State() { return Field("Player", "PlayerFightStateManager", "CurrentState").get<int>(); }
    /// Lets time pass in steps of a tenth of a second until the boxer's state is `state`.
    bool WaitForState(int state, double seconds = 10) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (State() == state) return true;
            Ask({{"cmd", "advance"}, {"seconds", 0.1}});
        }
        return State() == state;
    }
    void DragPaths(const std::string& from, const std::string& to) {
        Ask({{"cmd", "drag"}, {"from", {{"path", from}}}, {"to", {{"path", to}}}, {"frames", 12}});
    }
};

TEST_F(E2eRunTest, AFreshInstallRunsIntoItsFirstEnemyMergesByDragAndArms) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 2);
    EXPECT_EQ(State(), kRunMove);
    EXPECT_GT(Field("Road", "RoadSpawner", "movingSpeed").get<float>(), 0.0f);
    EXPECT_EQ(Field("Canvas/Hud/TxtLevelNo", "Text", "text"), "LEVEL 1");

    ASSERT_TRUE(WaitForState(kRunMerge)) << "the first enemy stops the run";
    EXPECT_TRUE(Ask({{"cmd", "find"}, {"tag", "Enemy"}})["activeInHierarchy"].get<bool>());
    EXPECT_EQ(Field("Road", "RoadSpawner", "movingSpeed").get<float>(), 0.0f);
    EXPECT_EQ(ItemName(0), "Hand Wraps");
    EXPECT_EQ(ItemName(1), "Hand Wraps");
    EXPECT_EQ(ItemName(2), "");
    EXPECT_EQ(Field("Canvas/Hud/MergeDisplay/LockArea/Slot0/TxtLevelNo", "Text", "text"), "Lvl: 1");

    // Two Hand Wraps make a Taped Fist.
    DragPaths(std::string(kRunMergeArea) + "Slot0/#0", std::string(kRunMergeArea) + "Slot1");
    Ask({{"cmd", "advance"}, {"seconds", 0.1}});
    EXPECT_EQ(ItemName(0), "");
    EXPECT_EQ(ItemName(1), "Taped Fist");
    EXPECT_EQ(Field("Canvas/Hud/MergeDisplay/LockArea/Slot1/TxtLevelNo", "Text", "text"), "Lvl: 2");
    const json prefs = Ask({{"cmd", "prefs"}})["prefs"];
    EXPECT_TRUE(prefs.contains("MergeItemById5")) << prefs.dump();

    // Onto the weapon slot: the board gives way to the fight and the weapon is in his hand.
    DragPaths(std::string(kRunMergeArea) + "Slot1/#0", "Canvas/Hud/MergeDisplay/WeaponSlot");
    EXPECT_FALSE(Active("Canvas/Hud/MergeDisplay"));
    EXPECT_TRUE(Active("Canvas/Hud/FightinArea"));
    EXPECT_EQ(ItemName(1), "Taped Fist") << "the weapon item stays on the board";
    const json hand = Ask({{"cmd", "find"}, {"path", "Player/Form1/Body/Torso/ArmR/ForearmR/GloveR"}});
    bool armed = false;
    for (const auto& c : hand["children"]) armed = armed || c == "Weapon Taped Fist";
    EXPECT_TRUE(armed) << hand.dump();
}

/// A copy of the shipped content whose first level opens with a chest after `items` on the board.
std::filesystem::path ChestFirstContent(const std::filesystem::path& dir, const nlohmann::json& items,
                                        const nlohmann::json& perRound) {
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(DefaultContentDir(), content, std::filesystem::copy_options::recursive);
    nlohmann::json levels = nlohmann::json::parse(std::ifstream(content / "levels.json"));
    nlohmann::json& first = levels["levels"][0];
    first["dataSpawn"] = {"chest", "enemy"};
    first["materialPerRound"] = perRound;
    first["dataItem"] = items;
    first["listReward"] = {{5, 6, 7}};
    std::ofstream(content / "levels.json") << levels.dump(1);
    return content;
}

TEST_F(E2eRunTest, AChestRoundOffersThreeItemsAndAClickPicksOne) {
    // The shipped levels open with an enemy; this content opens the first level with a chest.
    ASSERT_NO_FATAL_FAILURE(Start(ChestFirstContent(dir, {3, 4}, {1, 1})));
    Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 2);

    ASSERT_TRUE(WaitForState(kRunMerge));
    EXPECT_FALSE(Active("Canvas/Hud/MergeDisplay/WeaponSlot")) << "a chest round cannot arm";
    Ask({{"cmd", "advance"}, {"seconds", 1.2}});  // the chest shakes, then opens its panel
    ASSERT_TRUE(Active("Canvas/ChestReward"));
    EXPECT_EQ(Children("Canvas/ChestReward/Offer1/ItemSlot"), 1);
    EXPECT_EQ(ItemName(0), "Hand Wraps");

    Ask({{"cmd", "click"}, {"path", "Canvas/ChestReward/Offer1"}});
    EXPECT_FALSE(Active("Canvas/ChestReward"));
    EXPECT_EQ(ItemName(1), "Double Rope");
    EXPECT_EQ(State(), kRunMove);
    EXPECT_TRUE(Active("Canvas/Hud/MergeDisplay/WeaponSlot"));
    ASSERT_TRUE(WaitForState(kRunMerge)) << "on to the enemy";
    EXPECT_EQ(ItemName(2), "Jump Rope");
}

TEST_F(E2eRunTest, AChestFindingTheBoardFullWaitsForAMergeMadeUnderItsPanel) {
    // Eight items fill the board; the two Hand Wraps in slots 0 and 1 merge.
    ASSERT_NO_FATAL_FAILURE(Start(ChestFirstContent(dir, {3, 3, 4, 11, 5, 6, 7, 8, 4}, {8, 1})));
    Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_TRUE(WaitForState(kRunMerge));
    Ask({{"cmd", "advance"}, {"seconds", 1.2}});
    ASSERT_TRUE(Active("Canvas/ChestReward"));
    Ask({{"cmd", "click"}, {"path", "Canvas/ChestReward/Offer1"}});
    EXPECT_TRUE(Active("Canvas/ChestReward")) << "a full board takes no pick";

    // The panel dims the board but leaves it to the player: the merge makes room.
    DragPaths(std::string(kRunMergeArea) + "Slot0/#0", std::string(kRunMergeArea) + "Slot1");
    Ask({{"cmd", "advance"}, {"seconds", 0.1}});
    EXPECT_EQ(ItemName(0), "");
    EXPECT_NE(ItemName(1), "Hand Wraps") << "the two Hand Wraps merged";
    Ask({{"cmd", "click"}, {"path", "Canvas/ChestReward/Offer1"}});
    EXPECT_FALSE(Active("Canvas/ChestReward"));
    EXPECT_EQ(ItemName(0), "Double Rope") << "the pick lands on the slot the merge emptied";
    EXPECT_EQ(State(), kRunMove);
}

}  // namespace
}  // namespace rf
