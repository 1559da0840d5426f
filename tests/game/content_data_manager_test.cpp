// The scene's data manager and the templates made from content: level queues consumed in a
// scene come back in full with the next scene load, levels past the end replay the last ten,
// and copied items keep their combination tables pointing at the library's templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/content/game_content.h"
#include "game/core/data_manager.h"
#include "game/run/merge_obj.h"
#include "game/run/weapon_stat.h"

namespace rf {
namespace {

constexpr int kFightScene = 2;

class ContentDataManager : public ::testing::Test {
protected:
    void SetUp() override {
        GameWideState::ResetAll();
        ContentErrors errors;
        content_ = GameContent::Load(RINGFORGE_DEFAULT_DATA_DIR, errors);
        ASSERT_NE(content_, nullptr);
        SceneManager::Register(kFightScene, "RunFight", [this](Scene&) {
            SceneObject* obj = SceneObject::Create("DataManager");
            content_->LoadInto(*obj->AddComponent<DataManager>());
        });
    }
    void TearDown() override { SceneManager::ClearRegistry(); }

    DataManager& Manager() {
        EXPECT_TRUE(DataManager::instance);
        return *DataManager::instance;
    }
    const Level& Authored(int i) const { return content_->AuthoredLevels().at(static_cast<std::size_t>(i)); }

    Engine engine_;
    std::unique_ptr<GameContent> content_;
};

TEST_F(ContentDataManager, FreshInstallReadsRowZero) {
    engine_.LoadSceneNow(kFightScene);
    DataManager& dm = Manager();
    EXPECT_EQ(dm.UpgradeRow(0).form, 1);
    EXPECT_EQ(dm.UpgradeRow(0).model, 1);
    EXPECT_EQ(&dm.LevelRow(0), &dm.dataLevel[0]);
    EXPECT_EQ(dm.EnemyRowForLevel(0).levelRequired, content_->Defs().enemies[0].levelRequired);
}

TEST_F(ContentDataManager, QueuesConsumedInASceneAreRestoredByTheNextLoad) {
    const int level = 4;  // enemies, a chest and a boss
    engine_.LoadSceneNow(kFightScene);
    DataManager* first = &Manager();
    const uint64_t firstId = first->Id();
    Level& row = first->LevelRow(level);
    const int second = row.enemyLevel.at(1);

    row.enemyLevel.erase(row.enemyLevel.begin());                        // the first enemy died
    row.listReward.erase(row.listReward.begin());                        // the chest was opened
    row.dataItem.erase(row.dataItem.begin(), row.dataItem.begin() + 3);  // three items handed out
    EXPECT_EQ(first->LevelRow(level).enemyLevel.front(), second) << "the next encounter meets the second enemy";
    EXPECT_EQ(Authored(level).enemyLevel.size(), row.enemyLevel.size() + 1) << "the authored row is never consumed";

    engine_.LoadSceneNow(kFightScene);
    DataManager& fresh = Manager();
    EXPECT_NE(fresh.Id(), firstId) << "a new scene has a new data manager";
    const Level& again = fresh.LevelRow(level);
    EXPECT_EQ(again.enemyLevel, Authored(level).enemyLevel);
    EXPECT_EQ(again.listReward.size(), Authored(level).listReward.size());
    EXPECT_EQ(again.dataItem.size(), Authored(level).dataItem.size());
    EXPECT_EQ(again.dataItem.front(), Authored(level).dataItem.front());
}

TEST_F(ContentDataManager, InstanceIsTheLastCreatedAndClearsWhenDestroyed) {
    engine_.LoadSceneNow(kFightScene);
    SceneObject* other = SceneObject::Create("Another");
    auto* second = other->AddComponent<DataManager>();
    EXPECT_EQ(DataManager::instance.Get(), second);
    Destroy(other);
    engine_.Step(1.0f / 60);
    EXPECT_FALSE(DataManager::instance);
}

struct ResolveCase {
    int levelCurrent;
    int authored;
    int expected;
};

class ContentResolveLevel : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ContentResolveLevel, PastTheEndReplaysTheLastTen) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(ResolveLevelIndex(c.levelCurrent, c.authored), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentResolveLevel,
                         ::testing::Values(ResolveCase{0, 30, 0}, ResolveCase{29, 30, 29}, ResolveCase{30, 30, 20},
                                           ResolveCase{39, 30, 29}, ResolveCase{40, 30, 20}, ResolveCase{1005, 30, 25},
                                           ResolveCase{7, 5, 2}, ResolveCase{5, 5, 0}, ResolveCase{-3, 30, 0},
                                           ResolveCase{12, 0, 0}));

TEST_F(ContentDataManager, EveryLevelTableFollowsTheSameReplay) {
    engine_.LoadSceneNow(kFightScene);
    DataManager& dm = Manager();
    const int authored = static_cast<int>(dm.dataLevel.size());
    const int past = authored + 15;  // plays authored - 10 + 5
    const int played = authored - 10 + 5;
    EXPECT_EQ(&dm.LevelRow(past), &dm.dataLevel[static_cast<std::size_t>(played)]);
    EXPECT_EQ(&dm.EnemyRowForLevel(past), &dm.dataGame->DataEnemy[static_cast<std::size_t>(played)]);
    EXPECT_EQ(content_->UltimateWeapons(past).size(),
              content_->Defs().levels[static_cast<std::size_t>(played)].ultiWeaponPerLevel.size());
}

TEST_F(ContentDataManager, CopiedItemsKeepTheirTablesOnTheTemplates) {
    engine_.LoadSceneNow(kFightScene);
    const TemplateLibrary& lib = content_->Templates();
    // Item 23 is a tier-5 weapon whose table names its own template.
    const SceneObject* tmpl = lib.Item(23).Get();
    ASSERT_NE(tmpl, nullptr);
    SceneObject* a = Instantiate(*tmpl);
    SceneObject* b = Instantiate(*tmpl);
    auto* da = a->GetComponent<MergeObj>();
    auto* rb = b->GetComponent<MergeObj>();
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(da->weaponId, 23);
    EXPECT_EQ(da->CombinationWith(*rb), tmpl) << "the table still names the template, not the copy";

    da->level = 3;
    rb->level = 4;
    const MergeObj& result = *da->CombinationWith(*rb)->GetComponent<MergeObj>();
    EXPECT_EQ(da->MergedLevel(*rb, result), 7);

    // Below tier 5 the result keeps its own level.
    auto* f1 = Instantiate(*lib.Item(18).Get())->GetComponent<MergeObj>();
    auto* f2 = Instantiate(*lib.Item(18).Get())->GetComponent<MergeObj>();
    f1->level = 9;
    const MergeObj& made = *f1->CombinationWith(*f2)->GetComponent<MergeObj>();
    EXPECT_EQ(made.weaponId, 23);
    EXPECT_EQ(f1->MergedLevel(*f2, made), made.level);
}

TEST_F(ContentDataManager, MergesOnlyConsultTheDraggedItemsTable) {
    engine_.LoadSceneNow(kFightScene);
    const TemplateLibrary& lib = content_->Templates();
    auto* wraps = Instantiate(*lib.Item(3).Get())->GetComponent<MergeObj>();
    auto* rope = Instantiate(*lib.Item(4).Get())->GetComponent<MergeObj>();
    ASSERT_NE(wraps->CombinationWith(*rope), nullptr);
    EXPECT_EQ(wraps->CombinationWith(*rope)->GetComponent<MergeObj>()->weaponId, 0);
    EXPECT_EQ(rope->CombinationWith(*wraps), nullptr);
    EXPECT_EQ(wraps->weaponCombination.size(), lib.MergeObjs().size());
}

TEST_F(ContentDataManager, WeaponsAndEncountersComeFromContent) {
    engine_.LoadSceneNow(kFightScene);
    const TemplateLibrary& lib = content_->Templates();
    const auto& weapons = lib.WeaponList();
    ASSERT_EQ(weapons.size(), 40u);
    EXPECT_FALSE(weapons[0]) << "a healing item has no 3D weapon";
    const WeaponStat* glove = weapons[18]->GetComponent<WeaponStat>();
    ASSERT_NE(glove, nullptr);
    EXPECT_FLOAT_EQ(glove->powerStat, content_->Defs().weapons.at(18).powerStat);
    EXPECT_EQ(glove->heavy, content_->Defs().weapons.at(18).heavy);

    SceneObject* held = Instantiate(*weapons[18].Get());
    held->GetComponent<WeaponStat>()->ApplyForm(3);
    EXPECT_NEAR(held->transform()->LocalScale().x, 1.3f, 1e-6f);
    EXPECT_EQ(held->GetComponent<WeaponStat>()->currentForm, 3);

    EXPECT_EQ(lib.Encounter(EncounterKind::Enemy)->Tag(), "Enemy");
    EXPECT_EQ(lib.Encounter(EncounterKind::Boss)->Tag(), "Enemy");
    EXPECT_EQ(lib.Encounter(EncounterKind::Chest)->Tag(), "Chest");
    EXPECT_EQ(content_->AuthoredLevels()[2].dataSpawn[1], lib.Encounter(EncounterKind::Chest));
    EXPECT_EQ(lib.EnemyWeaponList().size(), content_->Defs().enemyWeapons.size());
}

}  // namespace
}  // namespace rf
