// Recorded sessions and their replay: a driver session played through level 1 to the claim
// replays to the same saved progress and analytics events, byte for byte, and the same digest
// every run; a cut, edited or foreign file is refused with the line where it breaks.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/automation/replay.h"
#include "app/automation/session_record.h"
#include "game/scenes/scene_list.h"
#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr const char* kReplayMergeArea = "Canvas/Hud/MergeDisplay/MergeArea/";
constexpr const char* kReplayPunch = "Canvas/Hud/FightinArea/BtnPunch";

class E2eReplayTest : public DriverSession {
protected:
    /// A fresh install recorded into dir/session.jsonl from its first request on.
    void StartRecorded() {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        o.seed = 7;
        recorder = std::make_unique<SessionRecorder>("drive");
        std::string error;
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(recorder->OpenFile(File(), error)) << error;
        const json startPrefs = StartingPrefs(dir, true);
        ASSERT_NO_FATAL_FAILURE(Open(o));
        recorder->Start(driver->Session(), startPrefs, nullptr);
        driver->SetRecorder(recorder.get());
        content = driver->Session().Options().contentDir;
    }
    /// Ends the recorded game as a quit does, keeping its last prefs and events answers.
    void EndRecorded() {
        livePrefs = Ask({{"cmd", "prefs"}})["prefs"].dump();
        liveEvents = Ask({{"cmd", "events"}})["events"].dump();
        recorder->End(driver->Session());
        driver.reset();
        recorder.reset();
    }
    std::filesystem::path File() const { return dir / "session.jsonl"; }
    std::string Text() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Active(const std::string& path) {
        const json a = driver->Handle(json{{"cmd", "find"}, {"path", path}}.dump());
        return a.value("ok", false) && a["activeInHierarchy"].get<bool>();
    }
    bool WaitFor(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (done()) return true;
            Ask({{"cmd", "advance"}, {"seconds", 0.1}});
        }
        return done();
    }
    /// Parses and plays `text`; answers the error, or "" with `result` filled in.
    std::string Replay(const std::string& text, ReplayResult& result) {
        std::istringstream in(text);
        ReplayFile file;
        std::string error;
        if (!ParseReplay(in, file, error)) return error;
        ReplayOptions options;
        options.contentDir = content;
        if (!RunReplay(file, options, result, error)) return error;
        return "";
    }

    std::unique_ptr<SessionRecorder> recorder;
    std::filesystem::path content;
    std::string livePrefs, liveEvents;
};

TEST_F(E2eReplayTest, ALevelPlayedThroughTheDriverReplaysToTheSameProgressAndEventsEveryRun) {
    ASSERT_NO_FATAL_FAILURE(StartRecorded());
    // Loading screen, the first run, the board: two Hand Wraps merged and the weapon armed.
    Ask({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return Active(std::string(kReplayMergeArea) + "Slot0/#0") &&
                   Active(std::string(kReplayMergeArea) + "Slot1/#0");
        },
        10));
    Ask({{"cmd", "drag"},
         {"from", {{"path", std::string(kReplayMergeArea) + "Slot0/#0"}}},
         {"to", {{"path", std::string(kReplayMergeArea) + "Slot1"}}}});
    Ask({{"cmd", "drag"},
         {"from", {{"path", std::string(kReplayMergeArea) + "Slot1/#0"}}},
         {"to", {{"path", "Canvas/Hud/MergeDisplay/WeaponSlot"}}}});
    ASSERT_TRUE(WaitFor(
        [&] {
            if (Active("Canvas/WinPanel")) return true;
            if (Active(kReplayPunch)) Ask({{"cmd", "click"}, {"path", kReplayPunch}});
            return false;
        },
        30));
    Ask({{"cmd", "click"}, {"path", "Canvas/WinPanel/Card/BtnClaim"}});
    Ask({{"cmd", "advance"}, {"seconds", 1}});
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 1);
    ASSERT_NO_FATAL_FAILURE(EndRecorded());
    ASSERT_NE(livePrefs.find("LevelCurrent"), std::string::npos);

    ReplayResult first, second;
    ASSERT_EQ(Replay(Text(), first), "");
    EXPECT_EQ(first.prefs.dump(), livePrefs);
    EXPECT_EQ(first.events.dump(), liveEvents);
    EXPECT_EQ(first.recordedDigest, first.digest);
    EXPECT_EQ(first.scene["index"], 1);
    ASSERT_EQ(Replay(Text(), second), "");
    EXPECT_EQ(second.digest, first.digest);
}

TEST_F(E2eReplayTest, ACutEditedOrForeignFileIsRefusedWithTheLineWhereItBreaks) {
    ASSERT_NO_FATAL_FAILURE(StartRecorded());
    Ask({{"cmd", "advance"}, {"seconds", 1}});
    Ask({{"cmd", "pointer"}, {"x", 300}, {"y", 500}, {"down", true}});
    Ask({{"cmd", "release"}});
    ASSERT_NO_FATAL_FAILURE(EndRecorded());
    const std::string text = Text();
    std::vector<std::string> lines;
    for (std::istringstream in(text); !in.eof();) {
        std::string l;
        if (std::getline(in, l)) lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), 5u);  // start, three requests, end
    auto join = [](const std::vector<std::string>& ls) {
        std::string out;
        for (const auto& l : ls) out += l + "\n";
        return out;
    };
    auto with = [&](std::size_t at, const std::string& from, const std::string& to) {
        std::vector<std::string> ls = lines;
        const std::size_t p = ls[at].find(from);
        EXPECT_NE(p, std::string::npos) << from;
        if (p != std::string::npos) ls[at].replace(p, from.size(), to);
        return join(ls);
    };
    auto firstLines = [&](std::size_t n) { return join(std::vector<std::string>(lines.begin(), lines.begin() + n)); };
    const std::string cut = firstLines(3) + lines[3].substr(0, lines[3].size() / 2);

    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty", "", "line 1: the file is empty"},
        {"cut in the middle of a line", cut, "line 4: the file ends in the middle of this line (cut off?)"},
        {"not JSON", firstLines(2) + "{\"t\":\"req\",\n", "line 3: not valid JSON (byte 12, line 1, column 12)"},
        {"not a recording", "{\"hello\":1}\n", "line 1: not a ringforge recording"},
        {"another format", with(0, "\"format\":1", "\"format\":2"), "line 1: recording format 2"},
        {"frames going back", with(3, "\"n\":", "\"n\":1,\"x\":"), "line 4: frame 1 comes after frame"},
        {"a frame time edited", join({lines[0], "{\"t\":\"frame\",\"n\":0,\"dt\":-1}"}), "line 2: \"dt\" must be in"},
        {"a header ad option the command line does not take",
         with(0, "\"adOptions\":[]", "\"adOptions\":[[\"--data-dir\",\"/tmp\"]]"),
         "line 1: \"adOptions\": --data-dir is not an ad option of the command line"},
        {"a header ad option with a value the command line refuses",
         with(0, "\"adOptions\":[]", "\"adOptions\":[[\"--ad-fill\",\"7\"]]"), "line 1: \"adOptions\": --ad-fill"},
        {"an unknown request", join({lines[0], R"({"t":"req","n":0,"req":{"cmd":"jump"}})"}),
         "line 2: \"req\": unknown command \"jump\""},
        {"a request over the driver's frame limit",
         join({lines[0], R"({"t":"req","n":0,"req":{"cmd":"step","frames":100000000}})"}),
         "line 2: \"req\": \"frames\" must be a whole number from 0 to 100000"},
        {"a NUL in a saved key",
         join({lines[0], R"({"t":"req","n":0,"req":{"cmd":"setpref","key":"a\u0000b","type":"int","value":1}})"}),
         "line 2: \"req\": \"key\" must not contain a NUL character"},
        {"an unknown input", join({lines[0], "{\"t\":\"frame\",\"n\":0,\"dt\":0.1,\"in\":[[\"jump\",1,2]]}"}),
         "line 2: unknown input \"jump\""},
        {"a line after the end", join({lines[0], lines[4], lines[4]}), "line 3: a line after the session's end"},
        {"another version", with(0, RINGFORGE_VERSION, "0.0.0-other"),
         "the recording was made with ringforge 0.0.0-other"},
        {"other content", with(0, "\"content\":\"", "\"content\":\"0"), "the recording was made with other content"},
        {"a recorded request moved to another frame", with(2, "\"n\":60", "\"n\":61"),
         "line 3: recorded at frame 61, but the replay is at frame 60"},
        {"a final state that differs", with(4, json::parse(lines[4])["digest"].get<std::string>(), "0000000000000000"),
         "line 5: the recording ended in state"},
    };
    ReplayResult asRecorded;
    EXPECT_EQ(Replay(text, asRecorded), "") << "the file as recorded plays";
    for (const Case& c : cases) {
        ReplayResult result;
        const std::string error = Replay(c.text, result);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    ReplayResult whole;
    EXPECT_EQ(Replay(text, whole), "") << "the file as recorded plays";
}

// The inspector's copy of a session still running: it ends with a closing line the replay
// checks, and its F5 reloads make the replay warn that it cannot be verified.
TEST_F(E2eReplayTest, ASavedCopyEndsWithAClosingLineAndItsReloadsAreWarnedAbout) {
    SessionOptions o;
    o.dataDir = dir;
    o.fresh = true;
    ASSERT_NO_FATAL_FAILURE(Open(o));
    SessionRecorder copy("window");
    copy.KeepInMemory();
    copy.Start(driver->Session(), StartingPrefs(dir, true), nullptr);
    driver->SetRecorder(&copy);
    content = driver->Session().Options().contentDir;
    Ask({{"cmd", "advance"}, {"seconds", 1}});
    copy.Reload();  // F5 in the window: recorded, then done
    ReloadSceneFiles();
    Ask({{"cmd", "step"}, {"frames", 5}});
    ASSERT_EQ(copy.SaveCopy(File()), "");
    driver->SetRecorder(nullptr);

    const std::string text = Text();
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(json::parse(last)["t"], "end") << last;
    std::istringstream in(text);
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ParseReplay(in, file, error)) << error;
    EXPECT_EQ(file.reloads, 1);
    EXPECT_NE(ReplayWarning(file).find("cannot show that it plays as the session did"), std::string::npos);
    driver.reset();
    ReplayResult result;
    EXPECT_EQ(Replay(text, result), "");
    EXPECT_EQ(result.recordedDigest, result.digest) << "the closing line's digest is checked";
}

}  // namespace
}  // namespace rf
