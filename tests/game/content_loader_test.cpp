// The content loader: broken files are rejected with the file, the JSON pointer and the reason,
// every error is collected, and check-data reports the same messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/ui/text.h"
#include "game/content/check_data.h"
#include "game/content/content_loader.h"
#include "game/content/game_content.h"
#include "game/game_session.h"
#include "game/operation_check.h"
#include "tests/scratch_dir.h"

namespace rf {
namespace {

using Json = nlohmann::json;
using ::testing::Contains;
using ::testing::HasSubstr;

const ContentTexts& ShippedTexts() {
    static const ContentTexts texts = [] {
        ContentErrors errors;
        ContentTexts t = ReadContentDir(RINGFORGE_DEFAULT_DATA_DIR, errors);
        EXPECT_TRUE(errors.Empty());
        return t;
    }();
    return texts;
}

std::vector<std::string> ErrorLines(const ContentErrors& errors) {
    std::vector<std::string> lines;
    for (const auto& e : errors.All()) lines.push_back(e.Text());
    return lines;
}

struct BrokenCase {
    const char* name;
    const char* file;
    const char* pointer;   // value to replace (or remove, or the whole file when empty)
    const char* snippet;   // the new JSON value; null removes it
    const char* expected;  // one of the reported lines
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

ContentTexts Apply(const BrokenCase& c) {
    ContentTexts texts = ShippedTexts();
    if (std::string(c.pointer).empty()) {
        texts[c.file] = c.snippet;
        return texts;
    }
    Json doc = Json::parse(texts.at(c.file));
    const Json::json_pointer ptr(c.pointer);
    if (c.snippet) {
        doc[ptr] = Json::parse(c.snippet);
    } else {
        doc[ptr.parent_pointer()].erase(doc[ptr.parent_pointer()].is_array()
                                            ? doc[ptr.parent_pointer()].begin() + std::stoi(ptr.back())
                                            : doc[ptr.parent_pointer()].find(ptr.back()));
    }
    texts[c.file] = doc.dump();
    return texts;
}

class ContentLoaderBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ContentLoaderBroken, ReportsFilePointerAndReason) {
    const BrokenCase& c = GetParam();
    ContentErrors errors;
    auto content = GameContent::FromTexts(Apply(c), errors);
    EXPECT_EQ(content, nullptr);
    EXPECT_THAT(ErrorLines(errors), Contains(::testing::StartsWith(c.expected)));
}

const BrokenCase kBroken[] = {
    {"UnknownEnemyLevel", "levels.json", "/levels/3/enemyLevel/1", "120",
     "levels.json:/levels/3/enemyLevel/1: enemy level 120 has no row in enemies.json"},
    {"FormBeyondModels", "upgrades.json", "/upgrades/0/form", "6",
     "upgrades.json:/upgrades/0/form: form 6 is outside the 5 form models of the scene (1..5)"},
    {"BagModelBeyondModels", "upgrades.json", "/upgrades/4/model", "0",
     "upgrades.json:/upgrades/4/model: model 0 is outside the 5 bag models of the scene (1..5)"},
    {"WrongType", "upgrades.json", "/upgrades/2/hp", "\"lots\"",
     "upgrades.json:/upgrades/2/hp: expected an integer, found a string"},
    {"FractionWhereIntegerExpected", "levels.json", "/levels/0/moneyReward", "1.5",
     "levels.json:/levels/0/moneyReward: expected an integer, found a number with a fraction"},
    {"MissingField", "enemies.json", "/enemies/0/hp", nullptr, "enemies.json:/enemies/0: missing field \"hp\""},
    {"MisspeltField", "upgrades.json", "/upgrades/1/hpPirce", "10",
     "upgrades.json:/upgrades/1/hpPirce: unknown field \"hpPirce\""},
    {"MergeMakesUnknownItem", "items.json", "/items/5/merges/0/makes", "40",
     "items.json:/items/5/merges/0/makes: makes 40 is out of range (0..39)"},
    {"MergeWithUnknownItem", "items.json", "/items/3/merges/0/with", "-1",
     "items.json:/items/3/merges/0/with: with -1 is out of range (0..39)"},
    {"TierBeyondFrames", "items.json", "/items/3/tier", "6", "items.json:/items/3/tier: tier 6 is out of range (0..5)"},
    {"IdNotItsPosition", "items.json", "/items/7/id", "8",
     "items.json:/items/7/id: id 8 must equal its position 7 in the list (ids number the items)"},
    {"ChestWithoutReward", "levels.json", "/levels/2/listReward", "[]",
     "levels.json:/levels/2/dataSpawn/1: chest 1 has no reward entry in listReward (0 entries)"},
    {"ChestOfferNotThree", "levels.json", "/levels/2/listReward/0", "[0, 5]",
     "levels.json:/levels/2/listReward/0: a chest offers 3 items, found 2"},
    {"MaterialDoesNotCoverRounds", "levels.json", "/levels/0/materialPerRound", "[]",
     "levels.json:/levels/0/materialPerRound: has 0 entries but the level has 1 rounds"},
    {"ItemsDoNotCoverMaterial", "levels.json", "/levels/0/dataItem", "[3]",
     "levels.json:/levels/0/dataItem: holds 1 items but materialPerRound hands out up to 2"},
    {"EndsWithChest", "levels.json", "/levels/1/dataSpawn", "[\"enemy\", \"chest\"]",
     "levels.json:/levels/1/dataSpawn/1: the last encounter must be an enemy (a chest after the last enemy would "
     "return after every pick)"},
    {"UnknownEncounter", "levels.json", "/levels/1/dataSpawn/0", "\"dragon\"",
     "levels.json:/levels/1/dataSpawn/0: unknown encounter \"dragon\" (enemy, boss or chest)"},
    {"EnemyQueueShort", "levels.json", "/levels/1/enemyLevel", "[1]",
     "levels.json:/levels/1/enemyLevel: names 1 enemies but dataSpawn has 2"},
    {"BossFlagWithoutBoss", "levels.json", "/levels/4/hasBoss", "false",
     "levels.json:/levels/4/hasBoss: the last encounter is a boss but hasBoss is false"},
    {"EnemyWeaponMissing", "enemies.json", "/enemies/4/weapon", "9",
     "enemies.json:/enemies/4/weapon: weapon 9 has no entry in weapons.json /enemyWeapons (6 entries)"},
    {"LevelRequiredBeyondUpgrades", "enemies.json", "/enemies/29/levelRequired", "99",
     "enemies.json:/enemies/29/levelRequired: levelRequired 99 lets upgrades reach level 98, but upgrades.json has "
     "rows 0..60"},
    {"WeaponItemWithout3DWeapon", "weapons.json", "/weapons/0", nullptr,
     "weapons.json:/weapons: weapon item 3 has no 3D weapon"},
    {"FormulaNotInMergeTable", "collection.json", "/collection/9/formulas/0", "[5, 7]",
     "collection.json:/collection/9/formulas/0: items.json has no merge of item 5 dropped on item 7 making item 9"},
    {"RegularItemWithoutFormula", "collection.json", "/collection/13/formulas", "[]",
     "collection.json:/collection/13/formulas: item 13 is a regular item and needs at least one formula"},
    {"BaseTierWithFormula", "collection.json", "/collection/4/formulas", "[[3, 4]]",
     "collection.json:/collection/4/formulas: item 4 is a base-tier weapon and shows no formula"},
    {"BoosterOffersRegularItem", "levels.json", "/levels/5/ultiWeaponPerLevel/0", "5",
     "levels.json:/levels/5/ultiWeaponPerLevel/0: item 5 is not an ultimate weapon"},
    {"UltimateFlagWrong", "items.json", "/items/30/ultimate", "false",
     "items.json:/items/30/ultimate: item 30 must have ultimate true (ultimate ids start at 27 in collection.json)"},
    {"NotJson", "levels.json", "", "{\"levels\": [", "levels.json: not valid JSON (byte 13, line 1, column 13): "},
    {"RootNotObject", "scene.json", "", "[1, 2]", "scene.json: expected an object, found a list"},
    {"NumberTooLargeForADouble", "enemies.json", "", "{\"enemies\": [1e400]}",
     "enemies.json: not valid JSON (byte 18, line 1, column 18): number overflow parsing '1e400'"},
    // A purchase that leaves the stat as it was (or lowers it) takes the money for nothing.
    {"PaidAttackRowRaisesNothing", "upgrades.json", "/upgrades/4/attack", "5",
     "upgrades.json:/upgrades/4/attack: attack 5 does not rise above row 3's 5: the attackPrice of row 3 would buy "
     "nothing"},
    {"PaidIncomeRowFalls", "upgrades.json", "/upgrades/10/income", "18",
     "upgrades.json:/upgrades/10/income: income 18 does not rise above row 9's 18.4: the incomePrice of row 9 would "
     "buy nothing"},
    {"LastPaidHealthRowRaisesNothing", "upgrades.json", "/upgrades/60/hp", "1890",
     "upgrades.json:/upgrades/60/hp: hp 1890 does not rise above row 59's 1890: the hpPrice of row 59 would buy "
     "nothing"},
    {"RowZeroIsNotANewPlayer", "upgrades.json", "/upgrades/0/attack", "3",
     "upgrades.json:/upgrades/0/attack: row 0 is a new player's stats: attack must be 2, found 3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContentLoaderBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentLoader, ShippedContentIsValid) {
    ContentErrors errors;
    auto content = GameContent::FromTexts(ShippedTexts(), errors);
    EXPECT_THAT(ErrorLines(errors), ::testing::IsEmpty());
    EXPECT_NE(content, nullptr);
}

TEST(ContentLoader, CollectsEveryErrorNotJustTheFirst) {
    ContentTexts texts = ShippedTexts();
    Json levels = Json::parse(texts["levels.json"]);
    levels["levels"][3]["enemyLevel"][1] = 120;
    levels["levels"][7]["moneyReward"] = "much";
    Json upgrades = Json::parse(texts["upgrades.json"]);
    upgrades["upgrades"][0]["form"] = 9;
    texts["levels.json"] = levels.dump();
    texts["upgrades.json"] = upgrades.dump();
    texts.erase("scene.json");
    ContentErrors errors;
    EXPECT_EQ(GameContent::FromTexts(texts, errors), nullptr);
    EXPECT_THAT(
        ErrorLines(errors),
        ::testing::IsSupersetOf({"scene.json: missing file",
                                 "levels.json:/levels/3/enemyLevel/1: enemy level 120 has no row in enemies.json",
                                 "levels.json:/levels/7/moneyReward: expected an integer, found a string",
                                 "upgrades.json:/upgrades/0/form: form 9 is outside the 5 form models of the "
                                 "scene (1..5)"}));
}

class ContentCheckData : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, text] : ShippedTexts()) Write(name, text);
        const std::filesystem::path shipped(RINGFORGE_DEFAULT_DATA_DIR);
        std::filesystem::copy_file(shipped / "sounds.json", dir_ / "sounds.json");
        std::filesystem::copy_file(shipped / "ads.json", dir_ / "ads.json");
        std::filesystem::copy_file(shipped / "outfits.json", dir_ / "outfits.json");
        for (const char* folder : {"animations", "scenes", "prefabs"})
            std::filesystem::copy(shipped / folder, dir_ / folder, std::filesystem::copy_options::recursive);
        if (std::filesystem::exists(shipped / "theme.json"))
            std::filesystem::copy_file(shipped / "theme.json", dir_ / "theme.json",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    // A folder of the test's own, made fresh and removed afterwards.
    const rftest::ScratchDir scratch_{
        "ringforge_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"};
    const std::filesystem::path dir_ = scratch_.Path();
    std::ostringstream out_, err_;
};

struct FolderFault {
    const char* name;
    const char* file;  // written with `text`, or removed when `text` is null
    const char* text;
    const char* expected;
    bool folder = false;  // `file` becomes an empty folder
};

void PrintTo(const FolderFault& c, std::ostream* os) { *os << c.name; }

class ContentCheckDataFault : public ContentCheckData, public ::testing::WithParamInterface<FolderFault> {};

// Files outside the tables that the game reads at start: each fault is reported, never a crash.
TEST_P(ContentCheckDataFault, IsReportedWithFileAndPlace) {
    const FolderFault& c = GetParam();
    if (c.text)
        Write(c.file, c.text);
    else
        std::filesystem::remove(dir_ / c.file);
    if (c.folder) std::filesystem::create_directory(dir_ / c.file);
    EXPECT_EQ(CheckDataCommand(dir_, out_, err_), 1);
    EXPECT_THAT(err_.str(), HasSubstr(c.expected));
    // What the checker refuses, the game refuses to start on, and says why.
    SessionOptions o;
    o.contentDir = dir_;
    o.dataDir = dir_ / "player";
    o.fresh = true;
    const GameSession session(o);
    EXPECT_FALSE(session.Ok());
    EXPECT_THAT(::testing::PrintToString(session.Errors()), HasSubstr(c.file));
}

// A slot of the board listing ten thousand images: each would slow every frame, and the end of the scene.
const std::string kSlotOfManyComponents = [] {
    std::string components;
    for (int i = 0; i < 10002; ++i) components += std::string(i ? "," : "") + R"({"Image": {}})";
    return R"({"root": {"name": "Slot", "rect": {}, "components": [)" + components + "]}}";
}();

const FolderFault kFolderFaults[] = {
    {"LoadingSceneMissing", "scenes/loading.json", nullptr, "scenes/loading.json: missing: the game plays this scene"},
    {"GymSceneMissing", "scenes/gym.json", nullptr, "scenes/gym.json: missing: the game plays this scene"},
    {"RunSceneAFolder", "scenes/run.json", nullptr, "scenes/run.json: a folder where the scene file should be", true},
    {"BurstCountOutOfIntRange", "prefabs/fx/crit_spark.json",
     R"({"root": {"prefab": "prefabs/fx/hit_spark.json", "components": [{"ParticleSystem": {"bursts": [[0, 1e18]]}}]}})",
     "bursts: element 0: the count must be a whole number from 0 to 100000"},
    {"SlotWithTenThousandComponents", "prefabs/run/board_slot.json", kSlotOfManyComponents.c_str(),
     "prefabs/run/board_slot.json:/root/components: 10002 components on one object; an object takes at most 64"},
    {"KeyGivenTwice", "items.json", R"({"items": [], "items": []})",
     "items.json: not valid JSON (byte 15, line 1, column 15): the key \"items\" appears twice"},
    {"SceneKeyGivenTwice", "scenes/gym.json", R"({"objects": [], "objects": []})", "appears twice"},
    {"AdsKeyGivenTwice", "ads.json", R"({"fill": "always", "fill": "never"})", "ads.json: not valid JSON (byte 20"},
    {"BrokenController", "animations/broken.json", R"({"states": 3})", "animations/broken.json:"},
    {"ControllerNumberTooLarge", "animations/gym_bag.json", R"({"a":1e400})",
     "animations/gym_bag.json: is not valid JSON (byte 10, line 1, column 10): number overflow"},
    {"ControllerMissing", "animations/gym_boxer_form3.json", nullptr,
     "animations/gym_boxer_form3.json: missing: the game's scenes play this controller"},
    {"AdsNotJson", "ads.json", R"({"fill": )", "ads.json: not valid JSON (byte 10, line 1, column 10)"},
    {"AdsBadValue", "ads.json", R"({"fill": "sometimes"})", "ads.json: /fill: must be \"always\""},
    {"AdsUnknownKey", "ads.json", R"({"fil": "always"})", "ads.json: /fil: unknown setting"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContentCheckDataFault, ::testing::ValuesIn(kFolderFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The operation a clip event calls is looked for on the object that plays the clip, as the game
// builds it: in a scene (the boxer's forms) and in a template copied later (the chest).
struct EventFault {
    const char* name;
    const char* file;      // under animations/
    const char* pointer;   // the event's "op" in it
    const char* receiver;  // the object the error names
};

void PrintTo(const EventFault& c, std::ostream* os) { *os << c.name; }

class ContentOperationNames : public ::testing::TestWithParam<EventFault> {
protected:
    void SetUp() override {
        std::filesystem::copy(RINGFORGE_DEFAULT_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    }

    // A folder of the case's own, made fresh and removed afterwards.
    const rftest::ScratchDir scratch_{
        "ringforge_ops_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"};
    const std::filesystem::path dir_ = scratch_.Path();
    std::ostringstream out_, err_;
};

TEST_P(ContentOperationNames, AClipEventNobodyOffersIsRefusedWithFileAndPointer) {
    const EventFault& c = GetParam();
    const std::filesystem::path file = dir_ / "animations" / c.file;
    Json doc = Json::parse(std::ifstream(file));
    Json& op = doc[Json::json_pointer(c.pointer)];
    ASSERT_TRUE(op.is_string()) << c.pointer;
    op = op.get<std::string>() + "Twice";
    std::ofstream(file) << doc.dump();
    EXPECT_EQ(CheckDataCommand(dir_, out_, err_, &CheckOperationNames), 1);
    EXPECT_THAT(err_.str(),
                HasSubstr(std::string("animations/") + c.file + ":" + c.pointer + ": no component on " + c.receiver));
    EXPECT_THAT(err_.str(), HasSubstr("1 error in"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentOperationNames,
    ::testing::Values(EventFault{"InAScene", "gym_boxer_form1.json", "/states/0/clip/events/1/op", "Player/Form1"},
                      EventFault{"InATemplate", "run_chest.json", "/states/1/clip/events/0/op", "Chest/ChestModel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentCheckData, TheShippedContentCallsOnlyOperationsThatExist) {
    EXPECT_EQ(CheckDataCommand(RINGFORGE_DEFAULT_DATA_DIR, out_, err_, &CheckOperationNames), 0) << err_.str();
}

TEST_F(ContentCheckData, ValidFolderPrintsOneSummaryLine) {
    EXPECT_EQ(CheckDataCommand(dir_, out_, err_), 0);
    EXPECT_EQ(err_.str(), "");
    const std::string out = out_.str();
    EXPECT_THAT(out, HasSubstr("content ok: 40 items (3 base-tier, 13 ultimate, 4 healing)"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(ContentCheckData, BrokenFolderPrintsEveryErrorAndFails) {
    Json enemies = Json::parse(ShippedTexts().at("enemies.json"));
    enemies["enemies"][0].erase("hp");
    enemies["enemies"][1]["form"] = 0;
    Write("enemies.json", enemies.dump());
    std::filesystem::remove(dir_ / "collection.json");
    EXPECT_EQ(CheckDataCommand(dir_, out_, err_), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_THAT(err_.str(), HasSubstr("enemies.json:/enemies/0: missing field \"hp\"\n"));
    EXPECT_THAT(err_.str(), HasSubstr("enemies.json:/enemies/1/form: form 0 is outside the 5 form models"));
    EXPECT_THAT(err_.str(), HasSubstr("collection.json: cannot be read"));
    EXPECT_THAT(err_.str(), HasSubstr("3 errors in"));
}

// The window's F5: a prefab file's template (a fight's spark, a health bar) is made again from the
// edited file, while copies and scenes still holding the old one keep it; a broken edit changes
// nothing.
TEST_F(ContentCheckData, ReloadRemakesPrefabTemplatesFromTheEditedFiles) {
    struct Case {
        const char* name;
        const char* fontSize;  // the edited file's value
        bool reloads;
        int expected;  // the font size of the template a scene gets after the reload
    };
    const Case cases[] = {{"edited", "48", true, 48}, {"broken", "\"big\"", false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = [](const std::string& size) {
            return R"({"root": {"name": "Number", "rect": {}, "components": [{"Text": {"fontSize": )" + size + "}}]}}";
        };
        std::filesystem::create_directories(dir_ / "prefabs");
        Write("prefabs/number.json", text("30"));
        ContentErrors errors;
        std::unique_ptr<GameContent> content = GameContent::Load(dir_, errors);
        ASSERT_TRUE(content) << ErrorLines(errors).front();
        SceneFileErrors fileErrors;
        const Ref<SceneObject> before = content->Scenes().Template("prefabs/number.json", fileErrors);
        ASSERT_TRUE(before);

        Write("prefabs/number.json", text(c.fontSize));
        EXPECT_EQ(content->ReloadSceneFiles(errors), c.reloads);
        SceneObject* after = content->Scenes().Template("prefabs/number.json", fileErrors);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetComponent<Text>()->fontSize, c.expected);
        EXPECT_EQ(after == before.Get(), !c.reloads);
        EXPECT_EQ(before->GetComponent<Text>()->fontSize, 30) << "the old template lives on for its holders";
    }
}

TEST_F(ContentCheckData, MissingFolderFails) {
    EXPECT_EQ(CheckDataCommand(dir_ / "nowhere", out_, err_), 1);
    EXPECT_THAT(err_.str(), HasSubstr("no such content folder"));
}

}  // namespace
}  // namespace rf
