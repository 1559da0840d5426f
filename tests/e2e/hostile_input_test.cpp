// Hostile inputs to every reader of JSON the game has: a driver line, a recording, a scene or
// prefab file, a content table, the outfit and sound files. Deep nesting, a text over the size
// limit, a cut-off text and bytes that are not text are each answered with a clear error (where
// it is, and why) and never crash, in the dev and the sanitizer builds alike.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/replay.h"
#include "engine/core/json_text.h"
#include "engine/core/scene_file.h"
#include "game/content/content_loader.h"
#include "game/content/outfit_content.h"
#include "game/content/sound_table.h"
#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string ContentErrorsText(const ContentErrors& errors) {
    std::string all;
    for (const ContentError& e : errors.All()) all += e.Text() + "\n";
    return all;
}

class HostileInputTest : public DriverSession {
protected:
    void SetUp() override {
        DriverSession::SetUp();
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        ASSERT_NO_FATAL_FAILURE(Open(o));
    }

    /// Every reader, each answering the text of its refusal for one input.
    std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> Readers() {
        return {
            {"driver line", [this](const std::string& t) { return driver->Handle(t).value("error", ""); }},
            {"recording",
             [](const std::string& t) {
                 std::istringstream in(t + "\n");
                 ReplayFile file;
                 std::string error;
                 ParseReplay(in, file, error);
                 return error;
             }},
            {"scene file",
             [](const std::string& t) {
                 SceneFiles files;
                 files.SetText("hostile.json", t);
                 SceneFileErrors errors;
                 files.Check("hostile.json", errors);
                 std::string all;
                 for (const auto& e : errors) all += e.Text() + "\n";
                 return all;
             }},
            {"content table",
             [](const std::string& t) {
                 ContentErrors errors;
                 ParseContent({{"levels.json", t}}, errors);
                 return ContentErrorsText(errors);
             }},
            {"outfits",
             [](const std::string& t) {
                 ContentErrors errors;
                 ParseOutfits(t, errors);
                 return ContentErrorsText(errors);
             }},
            {"sounds",
             [](const std::string& t) {
                 ContentErrors errors;
                 ParseSoundTable(t, errors);
                 return ContentErrorsText(errors);
             }},
        };
    }
};

TEST_F(HostileInputTest, EveryReaderRefusesWithWhereAndWhy) {
    const std::size_t kDeep = 100000;
    const std::string prefabChild = R"({"name":"A","children":[)";
    const struct {
        const char* what;
        std::string text;
        const char* error;  // in every reader's refusal
    } cases[] = {
        {"arrays 100000 deep in a value", R"({"cmd":"hello","id":)" + Repeat("[", kDeep) + Repeat("]", kDeep) + "}",
         "nest deeper than 256 levels"},
        {"objects 20000 deep", Repeat(R"({"a":)", 20000) + "1" + Repeat("}", 20000), "nest deeper than 256 levels"},
        {"a prefab with 20000 nested children", R"({"root":)" + Repeat(prefabChild, 20000) + Repeat("]}", 20000) + "}",
         "nest deeper than 256 levels"},
        {"where it goes too deep", R"({"a":)" + Repeat("[", 300), "(byte 261, line 1, column 261)"},
        {"a text over the size limit", R"({"x":")" + std::string(kMaxJsonBytes, 'x') + R"("})", "over the limit of"},
        {"cut off", R"({"objects": [{"name": "A", "compo)", "not valid JSON (byte 34, line 1, column 34)"},
        {"bytes that are not UTF-8", "{\"x\":\"\xff\xfe\"}", "not valid JSON (byte"},
        {"a NUL byte", std::string("{\"x\":\0}", 7), "not valid JSON (byte 6, line 1, column 6)"},
    };
    for (const auto& c : cases)
        for (const auto& [reader, read] : Readers()) {
            const std::string error = read(c.text);
            EXPECT_NE(error.find(c.error), std::string::npos)
                << c.what << " read as " << reader << ": " << error.substr(0, 300);
        }
    EXPECT_EQ(driver->Handle(R"({"cmd":"hello"})")["ok"], true) << "the driver plays on";
}

TEST_F(HostileInputTest, NestingJustWithinTheLimitIsReadCopiedAndEchoed) {
    // The request object is one level; its id takes the other 255.
    const std::string id = Repeat("[", kMaxJsonDepth - 1) + Repeat("]", kMaxJsonDepth - 1);
    const json a = driver->Handle(R"({"cmd":"hello","id":)" + id + "}");
    EXPECT_EQ(a["ok"], true) << a.dump().substr(0, 200);
    EXPECT_EQ(a["id"].dump(), id);
    const json over = driver->Handle(R"({"cmd":"hello","id":[)" + id + "]}");
    EXPECT_EQ(over["ok"], false);
}

}  // namespace
}  // namespace rf
