// The merge board on scene 2, played with the pointer through the UI's event system: merges by
// drag, the directional rule, the tier-5 level sum, locks during a drag, moves to empty slots,
// arming and healing on the weapon slot, and what a slot shows.
#include <algorithm>

#include "engine/fx/particle_system.h"
#include "engine/ui/text.h"
#include "game/run/weapon_stat.h"
#include "tests/game/run_fixture.h"

namespace rf::runtest {
namespace {

class RunBoardTest : public RunFixture {
protected:
    /// Scene 2's first level with no items handed out, stopped at its enemy: an empty board in
    /// the merge state.
    void EnterBoard() {
        EnterRun(0, [](Level& l) { l.materialPerRound = {0}; });
        ASSERT_TRUE(RunToEncounter());
    }
    bool Locked(int k) { return Shown("Canvas/Hud/MergeDisplay/LockArea/Slot" + std::to_string(k) + "/Lock"); }
    bool EffectPlaying(int k) {
        return Find("Canvas/Hud/MergeDisplay/LockArea/Slot" + std::to_string(k) + "/MergeVFX")
            ->GetComponent<ParticleSystem>()
            ->IsPlaying();
    }
    bool Heard(uint64_t mark, int clip) {
        const auto s = SoundsSince(mark);
        return std::find(s.begin(), s.end(), clip) != s.end();
    }
};

struct MergeCase {
    const char* name;
    int dragged, draggedLevel;
    int resident, residentLevel;
    int madeId;  // -1: no merge
    int madeLevel;
};

// 23 is a tier-5 item that merges with itself, 18 a tier-4 one (its result, 23, has level 6);
// 3 on 4 makes 0 but 4 on 3 makes nothing: only the dragged item's table counts.
const MergeCase kMerges[] = {
    {"TierFiveSameIdAddsLevels", 23, 3, 23, 4, 23, 7},
    {"TierFourSameIdTakesTheResultsLevel", 18, 2, 18, 3, 23, 6},
    {"OneWayMergeWorksFromTheListingSide", 3, 1, 4, 1, 0, 2},
    {"OneWayMergeFailsTheOtherWay", 4, 1, 3, 1, -1, 0},
};

class RunMergeTest : public RunBoardTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(RunMergeTest, DroppingOneItemOnAnotherFollowsTheDraggedItemsTable) {
    const MergeCase& c = GetParam();
    EnterBoard();
    Put(c.dragged, 0, c.draggedLevel);
    MergeObj* resident = Put(c.resident, 1, c.residentLevel);
    Frames(1);
    const uint64_t mark = SoundMark();
    DragSlot(0, resident->gameObject());
    EXPECT_TRUE(EffectPlaying(1)) << "every drop on an occupied slot plays its effect";
    if (c.madeId < 0) {
        EXPECT_TRUE(Heard(mark, MergeSlot::kNoMergeSound));
        EXPECT_FALSE(Heard(mark, MergeSlot::kMergeSound));
        Seconds(0.1f);
        EXPECT_EQ(IdIn(0), c.dragged) << "the dragged item went back to its slot";
        EXPECT_EQ(IdIn(1), c.resident);
        EXPECT_EQ(ItemIn(0)->transform()->LocalScale(), Vector3(1.0f));
        return;
    }
    EXPECT_TRUE(Heard(mark, MergeSlot::kMergeSound));
    // The new item shows at once; the two that merged are gone by the second refresh.
    EXPECT_EQ(IdIn(1), c.madeId);
    EXPECT_EQ(ItemIn(1)->level, c.madeLevel);
    EXPECT_EQ(TextOf("Canvas/Hud/MergeDisplay/LockArea/Slot1/TxtLevelNo"), "Lvl: " + std::to_string(c.madeLevel));
    Seconds(0.05f);
    EXPECT_EQ(ItemIn(0), nullptr);
    EXPECT_EQ(SlotObj(0)->transform()->ChildCount(), 0);
    EXPECT_EQ(SlotObj(1)->transform()->ChildCount(), 1);
    EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(c.madeId)) << "the refresh records what a slot shows";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunMergeTest, ::testing::ValuesIn(kMerges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunBoardTest, EachSlotsLevelLabelSitsInsideItsFramesOpening) {
    EnterBoard();
    for (int k = 0; k < SlotCount(); ++k) Put(3, k);
    Frames(1);
    for (int k = 0; k < SlotCount(); ++k) {
        SCOPED_TRACE(k);
        const Rect frame =
            AsRect(Find("Canvas/Hud/MergeDisplay/Frames/Slot" + std::to_string(k) + "/Tiers/Tier0")->transform())
                ->ScreenRect();
        // The tier frame's border takes the outer 12 % of its box on each side.
        const float border = frame.height * 0.12f;
        const Rect label =
            AsRect(Find("Canvas/Hud/MergeDisplay/LockArea/Slot" + std::to_string(k) + "/TxtLevelNo")->transform())
                ->ScreenRect();
        EXPECT_GE(label.x, frame.x + border);
        EXPECT_LE(label.x + label.width, frame.x + frame.width - border);
        EXPECT_GE(std::min(label.y, label.y + label.height), std::min(frame.y, frame.y + frame.height) + border)
            << "under the top border";
    }
}

struct TutorialMergeCase {
    const char* name;
    int from, onto;  // the first merge: the item of slot `from` dropped on slot `onto`
};

const TutorialMergeCase kTutorialMerges[] = {
    {"OntoTheSecondSlot", 0, 1},
    {"OntoTheFirstSlot", 1, 0},
};

class RunTutorialHandTest : public RunFixture, public ::testing::WithParamInterface<TutorialMergeCase> {};

TEST_P(RunTutorialHandTest, TheArmingHandStartsFromTheSlotOfTheFirstMerge) {
    const TutorialMergeCase& c = GetParam();
    PlayerPrefSave::SetTutorialShow(0);  // a new player's first level
    PlayerPrefSave::SetLevelCurrent(0);
    Frames(1);
    Engine().LoadSceneNow(2);
    Frames(1);
    ASSERT_TRUE(RunToEncounter());
    ASSERT_NE(ItemIn(c.from), nullptr);
    ASSERT_NE(ItemIn(c.onto), nullptr);
    // While the finger drags, the first hand steps aside: one pointer on the screen at a time.
    SceneObject* first = Find("Canvas/Hud/Tutorial/Hand");
    ASSERT_TRUE(first->ActiveInHierarchy());
    DragTo(ItemIn(c.from)->gameObject(), SlotObj(c.onto));
    EXPECT_FALSE(first->ActiveInHierarchy()) << "the hand during the drag";
    Release();
    ASSERT_NE(ItemIn(c.onto), nullptr);
    ASSERT_EQ(ItemIn(c.from), nullptr) << "merged";
    SceneObject* hand = Find("Canvas/Hud/Tutorial/HandSecond");
    ASSERT_TRUE(hand->ActiveInHierarchy()) << "the arming step";
    // Where the hand stands as it shows is where its motion starts: over the merged weapon.
    const Vector2 at = Px(hand);
    float nearest = 1e9f;
    int nearestSlot = -1;
    for (int k = 0; k < SlotCount(); ++k)
        if (const float d = glm::length(Px(SlotObj(k)) - at); d < nearest) {
            nearest = d;
            nearestSlot = k;
        }
    EXPECT_EQ(nearestSlot, c.onto);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTutorialHandTest, ::testing::ValuesIn(kTutorialMerges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunBoardTest, DroppingAnItemBackOnItsOwnSlotChangesNothing) {
    EnterBoard();
    MergeObj* item = Put(3, 0);
    Frames(1);
    // Out of the slot and back onto it.
    DragTo(item->gameObject(), SlotObj(1));
    const uint64_t mark = SoundMark();
    for (int i = 0; i < 8; ++i) PointerFrame(Px(SlotObj(0)), true);
    Release();
    EXPECT_EQ(ItemIn(0), item);
    EXPECT_TRUE(SoundsSince(mark).empty());
    EXPECT_FALSE(EffectPlaying(0));
    EXPECT_EQ(item->transform()->LocalScale(), Vector3(1.0f));
}

TEST_F(RunBoardTest, ACancelledTouchOverAnotherItemMergesNothingAndTheItemGoesBack) {
    EnterBoard();
    MergeObj* dragged = Put(4, 0);
    MergeObj* resident = Put(4, 1);  // 4 on 4 would merge
    Put(3, 2);                       // and 4 on 3 shows a lock during the drag
    Frames(1);
    const uint64_t mark = SoundMark();
    DragTo(dragged->gameObject(), resident->gameObject());
    ASSERT_TRUE(Locked(2));
    Input::CancelPointer();
    Seconds(0.1f);
    EXPECT_EQ(ItemIn(0), dragged) << "the dragged item went back to its own slot";
    EXPECT_EQ(ItemIn(1), resident);
    EXPECT_FALSE(Heard(mark, MergeSlot::kMergeSound));
    EXPECT_FALSE(Heard(mark, MergeSlot::kNoMergeSound));
    EXPECT_FALSE(EffectPlaying(1));
    EXPECT_FALSE(Locked(2));
    EXPECT_EQ(dragged->transform()->LocalScale(), Vector3(1.0f));
    EXPECT_EQ(AsRect(dragged->transform())->AnchoredPosition(), Vector2(0, 0));
}

TEST_F(RunBoardTest, ADropOnAnEmptySlotMovesTheItemThere) {
    EnterBoard();
    MergeObj* item = Put(11, 0);
    Frames(1);
    Drag(item->gameObject(), SlotObj(6));
    EXPECT_EQ(ItemIn(6), item);
    EXPECT_EQ(ItemIn(0), nullptr);
    EXPECT_EQ(AsRect(item->transform())->AnchoredPosition(), Vector2(0, 0)) << "laid out in the slot's centre";
}

TEST_F(RunBoardTest, DuringADragTheSlotsItCannotMergeWithShowTheirLock) {
    EnterBoard();
    MergeObj* dragged = Put(4, 0);
    Put(4, 1);   // 4 on 4 merges
    Put(3, 2);   // 4 on 3 does not
    Put(22, 3);  // a healing kit: no entry for 4 either
    Frames(1);
    DragTo(dragged->gameObject(), SlotObj(5));
    EXPECT_FALSE(Locked(0)) << "the dragged item's own slot is empty now";
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
    EXPECT_TRUE(Locked(3));
    EXPECT_FALSE(Locked(4));
    // The lifted item is drawn above everything and follows the pointer.
    EXPECT_EQ(dragged->transform()->Parent(), Find("Canvas")->transform());
    EXPECT_EQ(dragged->transform()->GetSiblingIndex(), Find("Canvas")->transform()->ChildCount() - 1);
    EXPECT_NEAR(dragged->transform()->Position().x, Px(SlotObj(5)).x, 0.5f);
    Release();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Locked(k)) << k;
}

TEST_F(RunBoardTest, WhileRunningTheItemsStayPut) {
    EnterRun(0);
    ASSERT_TRUE(RunToEncounter());
    WinEnemyRound();
    ASSERT_EQ(State(), PlayerState::Move);
    MergeObj* item = ItemIn(0);
    ASSERT_NE(item, nullptr);
    Drag(item->gameObject(), SlotObj(5));
    EXPECT_EQ(ItemIn(0), item);
    EXPECT_EQ(ItemIn(5), nullptr);
}

TEST_F(RunBoardTest, ASlotShowsLevelAndPowerForWeaponsAndOnlyTheFrameForHealing) {
    EnterBoard();
    Put(9, 0);  // a tier-2 weapon
    Put(1, 1);  // a tier-2 healing pack
    Frames(1);
    const std::string info = "Canvas/Hud/MergeDisplay/LockArea/";
    EXPECT_TRUE(Shown(info + "Slot0/TxtLevelNo"));
    EXPECT_EQ(TextOf(info + "Slot0/TxtLevelNo"), "Lvl: 3");
    EXPECT_TRUE(Shown(info + "Slot0/StatBox"));
    EXPECT_EQ(TextOf(info + "Slot0/StatBox/TxtStat"), "18");
    EXPECT_FALSE(Shown(info + "Slot1/TxtLevelNo"));
    EXPECT_FALSE(Shown(info + "Slot1/StatBox"));
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(Shown("Canvas/Hud/MergeDisplay/Frames/Slot1/Tiers/Tier" + std::to_string(t)), t == 2) << t;
        EXPECT_EQ(Shown("Canvas/Hud/MergeDisplay/Frames/Slot2/Tiers/Tier" + std::to_string(t)), t == 0) << t;
    }
    EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(9));
    EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(1));
}

TEST_F(RunBoardTest, AnItemWithoutATableEntryForTheOtherDoesNotMerge) {
    EnterBoard();
    MergeObj* dragged = Put(3, 0);
    dragged->weaponCombination.resize(2);  // a table that stops before id 4
    Put(4, 1);
    Frames(1);
    const uint64_t mark = SoundMark();
    DragSlot(0, SlotObj(1));
    EXPECT_TRUE(Heard(mark, MergeSlot::kNoMergeSound));
    EXPECT_EQ(IdIn(0), 3);
    EXPECT_EQ(IdIn(1), 4);
}

struct ArmCase {
    const char* name;
    int id;
    int hpLevel;  // picks the boxer's form
    Vector3 grip;
    float grow;  // added to the weapon's scale by the form
};

const ArmCase kArms[] = {
    {"AWeaponIsHeldOneWay", 3, 0, WeaponSlot::kWeaponGrip, 0.0f},
    {"AnUltimateTheOther", 27, 0, WeaponSlot::kUltimateGrip, 0.0f},
    {"ABiggerFormHoldsABiggerWeapon", 9, 36, WeaponSlot::kWeaponGrip, 0.3f},
};

class RunArmTest : public RunBoardTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(RunArmTest, AWeaponDroppedOnTheWeaponSlotArmsTheBoxerAndStaysOnTheBoard) {
    const ArmCase& c = GetParam();
    PlayerPrefSave::SetHpLevel(c.hpLevel);
    EnterBoard();
    MergeObj* item = Put(c.id, 2);
    Frames(1);
    int* fights = CountEvent(EventID::ChangeToFightState);
    int* enemies = CountEvent(EventID::EnemyFight);
    Drag(item->gameObject(), Find(kWeaponSlotPath));
    EXPECT_EQ(ItemIn(2), item) << "arming leaves the item in its slot";
    EXPECT_EQ(*fights, 1);
    EXPECT_EQ(*enemies, 1);
    EXPECT_FALSE(Shown("Canvas/Hud/MergeDisplay"));
    EXPECT_TRUE(Shown("Canvas/Hud/FightinArea"));

    WeaponSlot* slot = Find(kWeaponSlotPath)->GetComponent<WeaponSlot>();
    Transform* hand = slot->playerHand[static_cast<std::size_t>(slot->currentForm)].Get();
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->gameObject()->ActiveInHierarchy()) << "the hand of the form in use";
    WeaponStat* weapon = hand->gameObject()->GetComponentInChildren<WeaponStat>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->powerStat, item->powerStat);
    EXPECT_EQ(slot->heavyWeapon, weapon->heavy);
    const Quaternion want = Transform::EulerToQuaternion(c.grip);
    EXPECT_NEAR(std::abs(glm::dot(weapon->transform()->LocalRotation(), want)), 1.0f, 1e-4f);
    Frames(1);  // the weapon's first frame sizes it for the hand
    const SceneObject* tmpl = slot->weaponList[static_cast<std::size_t>(c.id)].Get();
    EXPECT_NEAR(weapon->transform()->LocalScale().x,
                tmpl->transform()->LocalScale().x * WeaponSlot::kHeldScale + c.grow, 1e-5f);
    EXPECT_EQ(weapon->transform()->LocalPosition(), WeaponSlot::kHeldOffset) << "out of the glove";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunArmTest, ::testing::ValuesIn(kArms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunBoardTest, AHealingItemOnTheWeaponSlotHealsIsUsedUpAndTheBoardStays) {
    EnterBoard();
    MergeObj* kit = Put(0, 1);
    Put(3, 2);
    Frames(1);
    float healed = -1;
    EventDispatcher::Instance().RegisterListener(
        EventID::HealPlayer, EventCallback::Lambda(nullptr, [&](const EventParam& p) { healed = p.AsFloat(); }));
    Drag(kit->gameObject(), Find(kWeaponSlotPath));
    EXPECT_EQ(healed, 30.0f);
    EXPECT_EQ(ItemIn(1), nullptr);
    EXPECT_EQ(State(), PlayerState::Merge);
    EXPECT_TRUE(Shown("Canvas/Hud/MergeDisplay"));
    Seconds(0.05f);
    EXPECT_EQ(SlotObj(1)->transform()->ChildCount(), 0);
    EXPECT_FALSE(Shown("Canvas/Hud/MergeDisplay/Frames/Slot1/Tiers/Tier1"));

    // The boxer can still arm.
    int* fights = CountEvent(EventID::ChangeToFightState);
    DragSlot(2, Find(kWeaponSlotPath));
    EXPECT_EQ(*fights, 1);
}

}  // namespace
}  // namespace rf::runtest
