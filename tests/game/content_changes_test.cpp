// Content changes made in memory: how a change is read, which places its pointer picks, what a
// factor does to whole and fractional numbers, and that a change the content checks refuse (or
// a place that is not there) is reported with its file and place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/content_changes.h"
#include "game/content/game_content.h"

namespace rf {
namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;

// Tests content changes in three steps: reading the text, applying the change to a small document
// in memory, and loading changed tables from the default data folder. ParseContentChange yields a
// file, an operation, a pointer and a value, or an error string. The parsed changes go as one list
// to ApplyContentChanges, which edits the documents and collects failures in ContentErrors;
// Changed() joins these two steps for the apply tests. The last test hands the same kind of list
// to CheckChangedContent and to GameContent::Load and expects both to report the same first error.
TEST(ContentChangeText, ReadsTheThreeFormsAndRefusesAnythingElseWithTheReason) {
    struct Good {
        const char* text;
        ContentChange::Op op;
        const char* pointer;
        // Parsed before the comparison, so 1500 is compared as a number and not as text.
        const char* value;  // as JSON
    };
    const Good good[] = {
        {"upgrades.json:/upgrades/0/hpPrice=1500", ContentChange::Op::Set, "/upgrades/0/hpPrice", "1500"},
        {"upgrades.json:/upgrades/*/hpPrice*=0.9", ContentChange::Op::Multiply, "/upgrades/*/hpPrice", "0.9"},
        {"levels.json:/levels/3-/moneyReward+=-50", ContentChange::Op::Add, "/levels/3-/moneyReward", "-50"},
        {"upgrades.json:/upgrades/*=0", ContentChange::Op::Set, "/upgrades/*", "0"},  // '*' is the step here
        {"upgrades.json:/upgrades/**=2", ContentChange::Op::Multiply, "/upgrades/*", "2"},
        {"items.json:/items/0/name=\"a=b\"", ContentChange::Op::Set, "/items/0/name", "\"a=b\""},
    };
    for (const Good& g : good) {
        std::string error;
        const std::optional<ContentChange> c = ParseContentChange(g.text, error);
        // Stops the test on a failed parse, since the lines below dereference c.
        ASSERT_TRUE(c) << g.text << ": " << error;
        EXPECT_EQ(c->file, std::string(g.text).substr(0, std::string(g.text).find(':')));
        EXPECT_EQ(c->op, g.op) << g.text;
        EXPECT_EQ(c->pointer, g.pointer) << g.text;
        EXPECT_EQ(c->value, Json::parse(g.value)) << g.text;
    }
    struct Bad {
        const char* text;
        const char* reason;
    };
    // A step may hold '~' only as ~0 or ~1, so "~2" is not a pointer. A bare word such as cheap is
    // not JSON, and the reason points to the missing quotes. The last two have valid JSON values
    // of the wrong kind: multiplying and adding need a number.
    const Bad bad[] = {
        {"upgrades.json", "no content file before ':'"},
        {":/upgrades/0/hp=1", "no content file"},
        {"ads.json:/fill=1", "not a content table that can be changed"},
        {"upgrades.json:/upgrades/0/hp", "no '='"},
        {"upgrades.json:upgrades/0/hp=1", "not a JSON pointer"},
        {"upgrades.json:/upgrades/~2/hp=1", "not a JSON pointer"},
        {"upgrades.json:/upgrades/0/hp=cheap", "in double quotes"},
        {"upgrades.json:/upgrades/0/hp*=\"x\"", "factor in"},
        {"upgrades.json:/upgrades/0/hp+=[1]", "amount in"},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(ParseContentChange(b.text, error)) << b.text;
        EXPECT_THAT(error, HasSubstr(b.reason)) << b.text;
    }
}

// Parses the texts and applies them to a fresh copy of a three-row table. A text that does not
// parse fails the running test and is left out of the list; errors from applying go to the
// caller's collection.
ContentDocs Changed(const std::vector<std::string>& texts, ContentErrors& errors) {
    // Only upgrades.json is here, so a change to another table finds no document. Each row has
    // whole hp and hpPrice values and a fractional income, which lets one table show both kinds of
    // number.
    ContentDocs docs = {{"upgrades.json", Json::parse(R"({"upgrades": [{"hp": 20, "hpPrice": 1700, "income": 10.5},
        {"hp": 24, "hpPrice": 2000, "income": 11.0}, {"hp": 30, "hpPrice": 2001, "income": 11.5}],
        "note": {"a": 1, "b": 2}})")}};
    std::vector<ContentChange> changes;
    for (const std::string& t : texts) {
        std::string error;
        const std::optional<ContentChange> c = ParseContentChange(t, error);
        EXPECT_TRUE(c) << t << ": " << error;
        if (c) changes.push_back(*c);
    }
    ApplyContentChanges(changes, docs, errors);
    return docs;
}

TEST(ContentChangeApply, EachStepPicksItsPlacesAndAFactorKeepsWholeNumbersWhole) {
    struct Case {
        std::vector<std::string> changes;
        const char* pointer;
        const char* expected;  // JSON at the pointer afterwards
    };
    // Worked numbers: 2001 * 0.9 = 1800.9 becomes 1801, and 10.5 * 2 stays fractional as 21.0.
    // "1-" takes row 1 to the end (24 to 29, 30 to 35), while "0-1" includes both ends and leaves
    // row 2 at 30. A star over an object picks its members.
    const Case cases[] = {
        {{"upgrades.json:/upgrades/1/hpPrice=1500"}, "/upgrades", R"([{"hp":20,"hpPrice":1700,"income":10.5},
            {"hp":24,"hpPrice":1500,"income":11.0},{"hp":30,"hpPrice":2001,"income":11.5}])"},
        // Whole numbers rounded to the nearest, kept whole; fractional ones as they come.
        {{"upgrades.json:/upgrades/*/hpPrice*=0.9"}, "/upgrades/2/hpPrice", "1801"},
        {{"upgrades.json:/upgrades/*/hpPrice*=0.9"}, "/upgrades/0/hpPrice", "1530"},
        {{"upgrades.json:/upgrades/*/income*=2"}, "/upgrades/0/income", "21.0"},
        {{"upgrades.json:/upgrades/1-/hp+=5"}, "/upgrades", R"([{"hp":20,"hpPrice":1700,"income":10.5},
            {"hp":29,"hpPrice":2000,"income":11.0},{"hp":35,"hpPrice":2001,"income":11.5}])"},
        {{"upgrades.json:/upgrades/0-1/hp*=10"}, "/upgrades/2/hp", "30"},
        {{"upgrades.json:/upgrades/0-1/hp*=10"}, "/upgrades/1/hp", "240"},
        {{"upgrades.json:/note/*+=1"}, "/note", R"({"a":2,"b":3})"},
        // In order: the second change sees the first's result.
        {{"upgrades.json:/upgrades/0/hp=100", "upgrades.json:/upgrades/0/hp*=1.5"}, "/upgrades/0/hp", "150"},
        // A new row after the last, and a new member (the content checks judge whether it belongs).
        {{"upgrades.json:/upgrades/-={\"hp\":40}"}, "/upgrades/3", R"({"hp":40})"},
        {{"upgrades.json:/note/c=[1,2]"}, "/note/c", "[1,2]"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        const ContentDocs docs = Changed(c.changes, errors);
        EXPECT_TRUE(errors.Empty()) << c.changes[0] << ": " << (errors.Empty() ? "" : errors.All()[0].Text());
        // at() throws when the pointer leads nowhere, so a row or member that was not added fails
        // the case here.
        const Json& at = docs.at("upgrades.json").at(Json::json_pointer(c.pointer));
        EXPECT_EQ(at, Json::parse(c.expected)) << c.changes[0];
        // JSON equality treats 21 and 21.0 as equal; the dumped text differs, so this line catches
        // a whole number turned fractional or the reverse.
        EXPECT_EQ(at.dump(), Json::parse(c.expected).dump()) << c.changes[0] << ": the number kept its kind";
    }
}

TEST(ContentChangeApply, APlaceThatIsNotThereOrNotANumberIsAnErrorAtThatPlace) {
    struct Case {
        const char* change;
        const char* expected;  // the error's text starts so
    };
    // "2-5" starts on a real row but ends past the last, and the whole range is refused. "01" is
    // no index because of its leading zero. The star over rows gives one error, at row 0, though
    // all three rows lack armour. 20 * 1e308 exceeds the largest double, about 1.8e308.
    const Case cases[] = {
        {"upgrades.json:/upgrades/3/hp=1", "upgrades.json:/upgrades/3: no such row: the array's rows are 0 to 2"},
        {"upgrades.json:/upgrades/2-5/hp*=2", "upgrades.json:/upgrades/2-5: no such row"},
        {"upgrades.json:/upgrades/x/hp=1", "upgrades.json:/upgrades/x: no such row"},
        {"upgrades.json:/upgrades/01/hp=1", "upgrades.json:/upgrades/01: no such row"},
        {"upgrades.json:/upgrades/*/armour*=2", "upgrades.json:/upgrades/0/armour: no such member"},
        {"upgrades.json:/upgrades/0/hp/x=1",
         "upgrades.json:/upgrades/0/hp/x: no such place: /upgrades/0/hp is a number"},
        {"upgrades.json:/note*=2", "upgrades.json:/note: is an object, not a number: cannot multiply it"},
        {"upgrades.json:/upgrades/0/hp*=1e308", "upgrades.json:/upgrades/0/hp: the result is not a finite number"},
        {"levels.json:/levels/0/moneyReward=1", "levels.json: missing file"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        Changed({c.change}, errors);
        ASSERT_EQ(errors.Count(), 1u) << c.change;
        EXPECT_THAT(errors.All()[0].Text(), ::testing::StartsWith(c.expected)) << c.change;
        EXPECT_THAT(errors.All()[0].Text(), HasSubstr(c.change)) << "the message names the change";
    }
}

TEST(ContentChangeCheck, TheChangedTablesGoThroughTheLoadersChecksAndTheGameLoadsThem) {
    // Each pair holds a change and the start of the expected error. All three texts parse; it is
    // the table checks that refuse them, for range, type and an unknown field.
    const std::vector<std::string> refused[][2] = {
        {{"upgrades.json:/upgrades/0/hpPrice=-5"}, {"upgrades.json:/upgrades/0/hpPrice: hpPrice -5 is out of range"}},
        {{"upgrades.json:/upgrades/4/hpPrice=\"cheap\""}, {"upgrades.json:/upgrades/4/hpPrice: expected an integer"}},
        {{"upgrades.json:/upgrades/0/armour=3"}, {"upgrades.json:/upgrades/0/armour"}},
    };
    for (const auto& [texts, expected] : refused) {
        std::string error;
        const std::vector<ContentChange> changes = {*ParseContentChange(texts[0], error)};
        ContentErrors errors;
        CheckChangedContent(RINGFORGE_DEFAULT_DATA_DIR, changes, errors);
        ASSERT_FALSE(errors.Empty()) << texts[0];
        EXPECT_THAT(errors.All()[0].Text(), ::testing::StartsWith(expected[0])) << texts[0];
        ContentErrors loadErrors;
        EXPECT_EQ(GameContent::Load(RINGFORGE_DEFAULT_DATA_DIR, loadErrors, {}, changes), nullptr) << texts[0];
        EXPECT_EQ(loadErrors.All()[0].Text(), errors.All()[0].Text()) << "the game refuses it the same way";
    }
    std::string error;
    const std::vector<ContentChange> halved = {*ParseContentChange("upgrades.json:/upgrades/*/hpPrice*=0.5", error)};
    ContentErrors errors;
    CheckChangedContent(RINGFORGE_DEFAULT_DATA_DIR, halved, errors);
    EXPECT_TRUE(errors.Empty());
    ContentErrors shippedErrors, changedErrors;
    const auto shipped = GameContent::Load(RINGFORGE_DEFAULT_DATA_DIR, shippedErrors);
    const auto changed = GameContent::Load(RINGFORGE_DEFAULT_DATA_DIR, changedErrors, {}, halved);
    ASSERT_TRUE(shipped && changed);
    // Equal sizes make the shared index below valid for both lists.
    ASSERT_EQ(changed->Defs().upgrades.size(), shipped->Defs().upgrades.size());
    for (std::size_t i = 0; i < shipped->Defs().upgrades.size(); ++i) {
        // Rounding to a whole number moves a price by at most 0.5: half of 2001 is 1000.5, and
        // either neighbour is within the tolerance.
        EXPECT_NEAR(changed->Defs().upgrades[i].hpPrice, shipped->Defs().upgrades[i].hpPrice * 0.5, 0.5) << i;
        // A neighbouring price must stay as shipped, which shows that the pointer touched hpPrice
        // alone.
        EXPECT_EQ(changed->Defs().upgrades[i].attackPrice, shipped->Defs().upgrades[i].attackPrice) << i;
    }
}

}  // namespace
}  // namespace rf
