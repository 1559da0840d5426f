// The round cycle of scene 2 through the frame loop: the run and its encounters, the items each
// round lays out, the chest and its offers, the round markers, the weapon booster and the win
// after the last encounter. Rounds against enemies end with the events the fight posts.
#include "engine/anim/animator.h"
#include "engine/sdk/sdk_services.h"
#include "engine/sdk/simulated_ad_network.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/meta/noti_manager.h"
#include "game/run/randomize_reward.h"
#include "game/run/weapon_stat.h"
#include "tests/game/run_fixture.h"

namespace rf::runtest {
namespace {

using RunRoundTest = RunFixture;

std::vector<Ref<SceneObject>> Templates(TemplateLibrary& lib, std::initializer_list<int> ids) {
    std::vector<Ref<SceneObject>> out;
    for (int id : ids) out.push_back(lib.Item(id));
    return out;
}

TEST_F(RunRoundTest, TheRunStartsTheRoadAndBringsTheFirstEncounterAFewFramesLater) {
    EnterRun(0);
    EXPECT_EQ(State(), PlayerState::Move);
    RoadSpawner* road = Find("Road")->GetComponent<RoadSpawner>();
    EXPECT_EQ(road->movingSpeed, PlayerMove::kRoadSpeed);
    EXPECT_EQ(Move()->anim->CurrentStateName(), "Run");
    EXPECT_TRUE(Shown("Canvas/Hud/MergeDisplay"));
    EXPECT_FALSE(Shown("Canvas/Hud/FightinArea"));
    EXPECT_EQ(SceneObject::FindWithTag("Enemy"), nullptr) << "not at once";
    Frames(2);
    EXPECT_EQ(SceneObject::FindWithTag("Enemy"), nullptr) << "not before 0.05 s";
    Frames(2);
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NEAR(enemy->transform()->Position().z, Find("Road/EncounterSpawner")->transform()->Position().z, 0.5f);

    const float z = Find("Player")->transform()->Position().z;
    Seconds(0.5f);
    EXPECT_NEAR(Find("Player")->transform()->Position().z - z, 0.5f * Move()->speed, 0.2f);
    EXPECT_GT(road->Travelled(), 0.0);

    ASSERT_TRUE(RunToEncounter());
    EXPECT_EQ(road->movingSpeed, 0.0f);
    EXPECT_EQ(Move()->anim->CurrentStateName(), "Idle");
    const double stopped = road->Travelled();
    Seconds(1);
    EXPECT_EQ(road->Travelled(), stopped);
    EXPECT_EQ(SceneObject::FindObjectsWithTag("Enemy").size(), 1u);
}

struct LayoutCase {
    const char* name;
    std::vector<int> occupied;  // slots holding an item before the round
    int perRound;
    std::vector<int> expected;  // item id per slot after the round (-1 empty, 5 the earlier item)
    std::size_t itemsLeft;
};

const LayoutCase kLayouts[] = {
    {"FirstEmptySlotsInBoardOrder", {}, 2, {3, 4, -1, -1, -1, -1, -1, -1}, 1},
    {"OccupiedSlotsAreSkipped", {0, 2}, 2, {5, 3, 5, 4, -1, -1, -1, -1}, 1},
    {"AFullBoardTakesNothing", {0, 1, 2, 3, 4, 5, 6, 7}, 2, {5, 5, 5, 5, 5, 5, 5, 5}, 3},
    {"ANearlyFullBoardTakesWhatFits", {0, 1, 2, 3, 4, 5, 6}, 3, {5, 5, 5, 5, 5, 5, 5, 3}, 2},
};

class RunLayoutTest : public RunFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RunLayoutTest, LeavingTheRunLaysTheRoundsItemsOntoEmptySlots) {
    const LayoutCase& c = GetParam();
    EnterRun(0, [&](Level& l) {
        l.materialPerRound = {c.perRound};
        l.dataItem = Templates(Lib(), {3, 4, 11});
    });
    for (int k : c.occupied) Put(5, k);
    int* refreshes = CountEvent(EventID::UpdateSlot);
    ASSERT_TRUE(RunToEncounter());
    for (int k = 0; k < SlotCount(); ++k) EXPECT_EQ(IdIn(k), c.expected[static_cast<std::size_t>(k)]) << "slot " << k;
    EXPECT_EQ(Row().dataItem.size(), c.itemsLeft);
    EXPECT_GE(*refreshes, 1) << "the board refreshes even when nothing came";
    EXPECT_EQ(Move()->spawnerCounter, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunRoundTest, ALevelShortOfItemsLaysOutWhatItHasLogsOnceAndPlaysOn) {
    EnterRun(0, [&](Level& l) {
        l.dataSpawn = {Encounter(EncounterKind::Enemy), Encounter(EncounterKind::Enemy)};
        l.enemyLevel = {0, 0};
        l.materialPerRound = {3};  // nothing for the second round
        l.dataItem = Templates(Lib(), {3});
    });
    const uint64_t logMark = Debug::NextSeq();
    ASSERT_TRUE(RunToEncounter());
    EXPECT_EQ(IdIn(0), 3);
    EXPECT_EQ(ItemIn(1), nullptr);
    WinEnemyRound();
    ASSERT_TRUE(RunToEncounter());
    EXPECT_EQ(Move()->spawnerCounter, 2);
    int reports = 0;
    for (const auto& line : Debug::Lines(logMark))
        if (line.text.find("no items left to lay out") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

struct TouchCase {
    const char* name;
    EncounterKind kind;
    bool weaponSlotShown;
};

const TouchCase kTouches[] = {
    {"AnEnemyKeepsTheWeaponSlot", EncounterKind::Enemy, true},
    {"AChestHidesIt", EncounterKind::Chest, false},
};

class RunTouchTest : public RunFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(RunTouchTest, TouchingAnEncounterStopsTheRun) {
    const TouchCase& c = GetParam();
    EnterRun(0, [&](Level& l) {
        l.dataSpawn = {Encounter(c.kind), Encounter(EncounterKind::Enemy)};
        l.materialPerRound = {1, 1};
        l.enemyLevel = {0, 0};
        l.listReward = {{Templates(Lib(), {3, 4, 11})}};
    });
    ASSERT_TRUE(RunToEncounter());
    EXPECT_EQ(Shown(kWeaponSlotPath), c.weaponSlotShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTouchTest, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return std::string(info.param.name); });

struct EnemyWeaponCase {
    const char* name;
    int enemyForm;  // the form of the enemy row the level's queue starts with
    int boxerForm;  // the form of the boxer's health upgrade row
};

const EnemyWeaponCase kEnemyWeapons[] = {
    {"ABiggerEnemyThanTheBoxer", 3, 1},
    {"ASmallerEnemyThanTheBoxer", 1, 5},
};

class RunEnemyWeaponTest : public RunFixture, public ::testing::WithParamInterface<EnemyWeaponCase> {
protected:
    static int EnemyRowOfForm(const DataGame& g, int form) {
        for (std::size_t i = 0; i < g.DataEnemy.size(); ++i)
            if (g.DataEnemy[i].form == form) return static_cast<int>(i);
        return -1;
    }
    static int UpgradeRowOfForm(const DataGame& g, int form) {
        for (std::size_t i = 0; i < g.DataUpgrade.size(); ++i)
            if (g.DataUpgrade[i].form == form) return static_cast<int>(i);
        return -1;
    }
};

TEST_P(RunEnemyWeaponTest, AnEnemysWeaponIsSizedByTheEnemysFormNotTheBoxers) {
    const EnemyWeaponCase& c = GetParam();
    const DataGame& game = *GameContent::Current()->Game();
    const int row = EnemyRowOfForm(game, c.enemyForm);
    const int hpLevel = UpgradeRowOfForm(game, c.boxerForm);
    ASSERT_GE(row, 0) << "the content has an enemy of form " << c.enemyForm;
    ASSERT_GE(hpLevel, 0) << "the content has a boxer of form " << c.boxerForm;
    PlayerPrefSave::SetHpLevel(hpLevel);
    EnterRun(12, [&](Level& l) {
        l.dataSpawn = {Encounter(EncounterKind::Enemy)};
        l.enemyLevel = {row};
    });
    ASSERT_TRUE(RunToEncounter());
    Frames(1);  // the weapon's first frame sizes it for the hand
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    const WeaponStat* weapon = enemy->GetComponentInChildren<WeaponStat>();
    ASSERT_NE(weapon, nullptr) << "the enemy holds a weapon";
    EXPECT_EQ(weapon->currentForm, c.enemyForm - 1);
    const auto& templates = Lib().EnemyWeaponList();
    const auto kind = static_cast<std::size_t>(game.DataEnemy[static_cast<std::size_t>(row)].weapon);
    ASSERT_LT(kind, templates.size());
    const float base = templates[kind]->transform()->LocalScale().x;
    EXPECT_NEAR(weapon->transform()->LocalScale().x, base + 0.1f * static_cast<float>(c.enemyForm - 1), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunEnemyWeaponTest, ::testing::ValuesIn(kEnemyWeapons),
                         [](const auto& info) { return std::string(info.param.name); });

class RunChestTest : public RunFixture {
protected:
    /// [enemy, chest, chest, enemy] with two offers; stops when the first chest's panel is open.
    void EnterFirstChest(int level = 0) {
        EnterRun(level, [&](Level& l) {
            l.dataSpawn = {Encounter(EncounterKind::Enemy), Encounter(EncounterKind::Chest),
                           Encounter(EncounterKind::Chest), Encounter(EncounterKind::Enemy)};
            l.materialPerRound = {1, 1, 1, 1};
            l.dataItem = Templates(Lib(), {3, 3, 3, 3});
            l.enemyLevel = {0, 0};
            l.listReward = {{Templates(Lib(), {5, 6, 7})}, {Templates(Lib(), {9, 10, 12})}};
        });
        ASSERT_TRUE(RunToEncounter());
        WinEnemyRound();
        ASSERT_TRUE(RunToEncounter());
        ASSERT_TRUE(RunUntil([&] { return Panel()->ActiveSelf(); }, kFps * 3)) << "the shake opens the panel";
    }
    SceneObject* Panel() { return Find("Canvas/ChestReward"); }
    int OfferId(int k) {
        SceneObject* slot = Find("Canvas/ChestReward/Offer" + std::to_string(k) + "/ItemSlot");
        for (int i = slot->transform()->ChildCount() - 1; i >= 0; --i)
            if (SceneObject* o = slot->transform()->GetChild(i)->gameObject(); !o->DestroyPending())
                return o->GetComponent<MergeObj>()->weaponId;
        return -1;
    }
    void Pick(int k) { Panel()->GetComponent<RandomizeReward>()->BtnChose(k); }
};

TEST_F(RunChestTest, EachChestOffersTheNextEntryAndThePickGoesToTheFirstEmptySlot) {
    EnterFirstChest();
    EXPECT_EQ(State(), PlayerState::Merge);
    EXPECT_EQ(OfferId(0), 5);
    EXPECT_EQ(OfferId(1), 6);
    EXPECT_EQ(OfferId(2), 7);
    EXPECT_TRUE(Shown("Canvas/ChestReward/Offer1/Frames/Tier1"));
    EXPECT_EQ(Row().listReward.size(), 1u);
    SceneObject* chest = SceneObject::FindWithTag("Chest");
    ASSERT_NE(chest, nullptr);

    // Slots 0 and 1 hold the two rounds' items: the pick goes to slot 2.
    Pick(1);
    EXPECT_EQ(IdIn(2), 6);
    EXPECT_EQ(TextOf("Canvas/Hud/MergeDisplay/LockArea/Slot2/TxtLevelNo"), "Lvl: 2");
    EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(6));
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_EQ(State(), PlayerState::Move);
    EXPECT_TRUE(Shown(kWeaponSlotPath)) << "shown again when the chest round ends";
    Seconds(2.9f);
    EXPECT_TRUE(chest->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(chest->ActiveSelf()) << "the chest goes 3 s after the pick";

    // The second chest offers the second entry, and only its three items.
    ASSERT_TRUE(RunUntil([&] { return Panel()->ActiveSelf(); }, kFps * 6));
    EXPECT_EQ(OfferId(0), 9);
    EXPECT_EQ(OfferId(1), 10);
    EXPECT_EQ(OfferId(2), 12);
    for (int k = 0; k < RandomizeReward::kOffers; ++k)
        EXPECT_EQ(Find("Canvas/ChestReward/Offer" + std::to_string(k) + "/ItemSlot")->transform()->ChildCount(), 1)
            << k;
    EXPECT_TRUE(Row().listReward.empty());
}

TEST_F(RunChestTest, WithAFullBoardAPickDoesNothingAndWithOneFreeSlotTheItemGoesThere) {
    EnterFirstChest();
    FillBoard(11);
    Pick(0);
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_EQ(State(), PlayerState::Merge);
    EXPECT_EQ(OfferId(0), 5);

    Destroy(ItemIn(6)->gameObject());
    Frames(1);
    Pick(0);
    EXPECT_EQ(IdIn(6), 5);
    EXPECT_EQ(State(), PlayerState::Move);
}

// A full board never traps the player before the chest: with two items that merge the panel
// asks for room and the pick works once he made it; with nothing that merges (item 22 merges
// with nothing, and a healing item has no weapon slot in a chest round) it offers a way on.
TEST_F(RunChestTest, AFullBoardAsksForRoomOrOffersAWayOn) {
    EnterFirstChest();
    FillBoard(3);
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/ChestReward/TxtBoardFull"));
    EXPECT_EQ(TextOf("Canvas/ChestReward/TxtBoardFull"), "Board full: merge two items to make room");
    EXPECT_FALSE(Shown("Canvas/ChestReward/BtnGoOn")) << "the choice is still the player's";
    DragSlot(1, Find("Canvas/Hud/MergeDisplay/MergeArea/Slot0"));
    Frames(1);
    EXPECT_FALSE(ItemIn(1)) << "the merge made room";
    EXPECT_FALSE(Shown("Canvas/ChestReward/TxtBoardFull"));
    Pick(0);
    EXPECT_EQ(IdIn(1), 5);
    EXPECT_EQ(State(), PlayerState::Move);

    ASSERT_TRUE(RunUntil([&] { return Panel()->ActiveSelf(); }, kFps * 6)) << "the second chest";
    for (int k = 0; k < SlotCount(); ++k) {
        if (ItemIn(k)) Destroy(ItemIn(k)->gameObject());
        Frames(1);
        Put(22, k);
    }
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/ChestReward/TxtBoardFull"), "The board is full");
    ASSERT_TRUE(Shown("Canvas/ChestReward/BtnGoOn"));
    Find("Canvas/ChestReward/BtnGoOn")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_EQ(State(), PlayerState::Move) << "the run goes on";
    for (int k = 0; k < SlotCount(); ++k) EXPECT_EQ(IdIn(k), 22) << "the board is as it was";
}

TEST_F(RunChestTest, TheThirdOfferWithoutAnAdGivesTheNoticeAndKeepsEveryOffer) {
    SimulatedAdNetwork& net = *SdkServices::Get().SimulatedAds();
    AdSettings s = SdkServices::Get().AdConfiguration();
    s.fill.kind = AdFill::Kind::Never;
    SdkServices::Get().SetAdConfiguration(s);
    EnterFirstChest();
    (void)net;
    Pick(RandomizeReward::kAdOffer);
    Seconds(1);
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Oopsie something went wrong");
    EXPECT_EQ(OfferId(0), 5);
    EXPECT_EQ(OfferId(1), 6);
    EXPECT_EQ(OfferId(2), 7);
}

TEST_F(RunRoundTest, MarkersShowEachRoundsKindAndMoveOnAsEnemiesFall) {
    EnterRun(0, [&](Level& l) {
        l.dataSpawn = {Encounter(EncounterKind::Enemy), Encounter(EncounterKind::Chest),
                       Encounter(EncounterKind::Enemy), Encounter(EncounterKind::Boss)};
        l.hasBoss = true;
    });
    EXPECT_EQ(TextOf("Canvas/Hud/TxtLevelNo"), "LEVEL 1");
    auto shown = [&](int marker) {
        std::vector<int> out;
        Transform* m = Find("Canvas/Hud/LevelDisplay/Marker" + std::to_string(marker))->transform();
        for (int i = 0; i < m->ChildCount(); ++i)
            if (m->GetChild(i)->gameObject()->ActiveSelf()) out.push_back(i);
        return out;
    };
    EXPECT_EQ(shown(0), std::vector<int>{UIMerge::kCurrent});
    EXPECT_EQ(shown(1), std::vector<int>{UIMerge::kChest});
    EXPECT_EQ(shown(2), std::vector<int>{UIMerge::kEnemy});
    EXPECT_EQ(shown(3), std::vector<int>{UIMerge::kBoss});
    for (int k = 4; k < 8; ++k) EXPECT_FALSE(Shown("Canvas/Hud/LevelDisplay/Marker" + std::to_string(k))) << k;

    EventDispatcher::Instance().PostEvent(EventID::UpdateLevelDisplay, EventParam{});
    EXPECT_EQ(shown(0), std::vector<int>{UIMerge::kPassed});
    EXPECT_EQ(shown(1), std::vector<int>{UIMerge::kCurrent});
    EXPECT_EQ(shown(2), std::vector<int>{UIMerge::kEnemy});
}

struct ChestTapCase {
    const char* name;
    const char* path;  // what the player taps under the open chest panel
    bool reachable;
};

const ChestTapCase kChestTaps[] = {
    {"TheFightsGear", "Canvas/Hud/BtnSetting", false},
    {"TheWeaponBooster", "Canvas/Hud/BtnWeapon", false},
    {"TheLevelTitle", "Canvas/Hud/TxtLevelNo", false},
    {"ABoardSlotWithItsItem", "Canvas/Hud/MergeDisplay/MergeArea/Slot0", true},
    {"AnEmptyBoardSlot", "Canvas/Hud/MergeDisplay/MergeArea/Slot7", true},
};

class RunChestTapTest : public RunChestTest, public ::testing::WithParamInterface<ChestTapCase> {};

TEST_P(RunChestTapTest, UnderTheOpenChestPanelOnlyTheBoardTakesTaps) {
    const ChestTapCase& c = GetParam();
    EnterFirstChest(2);  // from level index 2 the weapon booster is offered
    SceneObject* target = Find(c.path);
    ASSERT_NE(target, nullptr) << c.path;
    // Every point of the target, not only its middle: an offer card may cover part of it.
    const Rect r = AsRect(target->transform())->ScreenRect();
    for (float fx : {0.05f, 0.5f, 0.95f})
        for (float fy : {0.05f, 0.5f, 0.95f}) {
            const Vector2 at{r.x + r.width * fx, r.y + r.height * fy};
            SceneObject* hit = Engine().GetSystem<EventSystem>().Raycast(at);
            ASSERT_NE(hit, nullptr);
            const bool underPanel = hit->transform()->IsChildOf(Panel()->transform());
            EXPECT_EQ(!underPanel, c.reachable) << "at (" << fx << ", " << fy << ") the tap lands on " << hit->Name();
        }
    if (c.reachable) return;
    // A tap on its middle changes nothing behind the panel.
    PointerFrame(Px(target), true);
    PointerFrame(Px(target), false);
    Seconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/SettingFightPanel"));
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_EQ(State(), PlayerState::Merge);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunChestTapTest, ::testing::ValuesIn(kChestTaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunChestTest, APickMovesTheMarkersOnToTheNextRound) {
    EnterFirstChest();
    auto child = [&](int marker, int k) {
        return Find("Canvas/Hud/LevelDisplay/Marker" + std::to_string(marker))->transform()->GetChild(k)->gameObject();
    };
    auto current = [&](int marker) { return child(marker, UIMerge::kCurrent)->ActiveSelf(); };
    EXPECT_TRUE(current(1)) << "the chest's marker is current while its panel is open";
    Pick(0);
    EXPECT_FALSE(current(1));
    EXPECT_TRUE(child(1, UIMerge::kPassed)->ActiveSelf());
    EXPECT_TRUE(current(2)) << "the next chest is current as the boxer walks on";
    EXPECT_EQ(Ui()->currentRound, 2);
}

struct BoosterCase {
    const char* name;
    int level;
    bool offered;
};

const BoosterCase kBoosters[] = {
    {"NotOnTheFirstLevel", 0, false},
    {"NorOnTheSecond", 1, false},
    {"FromTheThirdOn", 2, true},
};

class RunBoosterTest : public RunFixture, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(RunBoosterTest, TheWeaponBoosterIsOfferedFromLevelIndexTwoForSixtySeconds) {
    const BoosterCase& c = GetParam();
    EnterRun(c.level);
    ASSERT_TRUE(RunToEncounter());
    EXPECT_EQ(Shown("Canvas/Hud/BtnWeapon"), c.offered);
    if (!c.offered) return;
    EXPECT_EQ(Ui()->btnWeaponBar->FillAmount(), 1.0f);
    Frames(kFps * 60 - 1);
    EXPECT_TRUE(Shown("Canvas/Hud/BtnWeapon"));
    EXPECT_GT(Ui()->btnWeaponBar->FillAmount(), 0.0f);
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/Hud/BtnWeapon")) << "gone after exactly 60 s";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunBoosterTest, ::testing::ValuesIn(kBoosters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunRoundTest, AFullBoardGetsNoBoosterOffer) {
    EnterRun(2);
    FillBoard(3);
    ASSERT_TRUE(RunToEncounter());
    EXPECT_FALSE(Shown("Canvas/Hud/BtnWeapon"));
}

TEST_F(RunRoundTest, AWatchedBoosterAdPutsAnUltimateOfTheLevelOnTheFirstFreeSlot) {
    EnterRun(2);
    ASSERT_TRUE(RunToEncounter());
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Rewarded ad loaded"); }));
    const int free = [&] {
        for (int k = 0; k < SlotCount(); ++k)
            if (!ItemIn(k)) return k;
        return -1;
    }();
    ASSERT_GE(free, 0);
    Find("Canvas/Hud/BtnWeapon")->GetComponent<Button>()->Press();
    Frames(2);
    ASSERT_TRUE(SdkServices::Get().SimulatedAds()->CloseCurrentAd());
    Seconds(0.5f);
    ASSERT_NE(ItemIn(free), nullptr);
    EXPECT_TRUE(ItemIn(free)->ultimate);
    EXPECT_TRUE(IdIn(free) == 27 || IdIn(free) == 28) << "one of level index 2's booster weapons, not " << IdIn(free);
    EXPECT_TRUE(Shown("Canvas/Hud/BtnWeapon")) << "the offer stays up for another grant";
}

TEST_F(RunRoundTest, AfterTheLastEncounterTheLevelIsWon) {
    EnterRun(0);
    ASSERT_TRUE(RunToEncounter());
    WinEnemyRound();
    EXPECT_EQ(State(), PlayerState::Move);
    Seconds(0.05f);
    EXPECT_EQ(State(), PlayerState::Win);
    EXPECT_EQ(Move()->spawnerCounter, 1) << "the last enemy gone, leaving the run lays out nothing more";
}

}  // namespace
}  // namespace rf::runtest
