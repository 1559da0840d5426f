// The analytics SDK stand-in: events in the file and in memory, a folder that cannot be
// written, names it refuses, and the dependency check's task thread.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/sdk/analytics_sdk.h"

namespace rf {
namespace {

// Drives AnalyticsSdk through the file it appends to and the events it keeps in memory, and
// compares the two. Each test has its own folder as the persistent data path; TearDown puts the
// former path back before deleting that folder. The SDK is built on the fixture's dispatcher, so
// what it queues for the main thread waits until a test calls Drain. Log checks first take
// Debug::NextSeq() and then look at lines from that number on, which keeps output of earlier steps
// out of the count.
class SdkAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Application::PersistentDataPath();
        // The process id separates test programs running at the same time, the counter separates
        // tests within one process.
        dir = std::filesystem::temp_directory_path() / fmt::format("rf_sdk_analytics_{}_{}", getpid(), counter++);
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(dir);
    }
    // Parses each line as a JSON document of its own, so a broken line throws and fails the test.
    // A file that does not exist gives an empty vector, because getline fails at once on a stream
    // that did not open.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / AnalyticsSdk::kFileName);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    /// "2026-01-02T03:04:05.678Z": digits where the pattern has 'd', the rest literal.
    static bool IsUtcIso(const std::string& t) {
        const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
        if (t.size() != pattern.size()) return false;
        // The cast matters: isdigit is undefined for negative values, which bytes above 0x7f
        // become where char is signed.
        for (size_t i = 0; i < t.size(); ++i)
            if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != pattern[i]) return false;
        return true;
    }
    size_t LinesContaining(const std::string& text, uint64_t since) const {
        size_t n = 0;
        for (const auto& l : Debug::Lines(since))
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path previous;
    std::filesystem::path dir;
    MainThreadDispatcher dispatcher;
    static inline int counter = 0;
};

TEST_F(SdkAnalyticsTest, EventsGoToTheFileAndToMemoryInOrder) {
    AnalyticsSdk sdk(dispatcher);
    sdk.LogEvent("open_shop");
    sdk.LogEvent("Init_" + AnalyticsSdk::ProductName(), "total_join", "");
    sdk.LogEvent("win_level", "level", int32_t{12});

    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    // An event without parameters must carry an empty object; a JSON null would not compare equal
    // to it.
    const std::vector<nlohmann::json> params = {nlohmann::json::object(), {{"total_join", ""}}, {{"level", 12}}};
    const std::vector<std::string> names = {"open_shop", "Init_Insights", "win_level"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["seq"], i);
        EXPECT_EQ(lines[i]["name"], names[i]);
        EXPECT_EQ(lines[i]["params"], params[i]);
        EXPECT_TRUE(IsUtcIso(lines[i]["time"].get<std::string>())) << lines[i]["time"];
    }
    // The comparison in the loop would also accept 12.0, since nlohmann compares integers and
    // floats by value.
    EXPECT_TRUE(lines[2]["params"]["level"].is_number_integer());

    const auto events = sdk.Events();
    ASSERT_EQ(events.size(), 3u);
    // The in-memory form has no time field, unlike the line in the file.
    EXPECT_EQ(events[1].ToJson(), (nlohmann::json{{"seq", 1}, {"name", "Init_Insights"}, {"params", params[1]}}));
    // The argument is the first sequence number wanted, inclusive: of 0, 1 and 2, only 2 is left.
    EXPECT_EQ(sdk.Events(2).size(), 1u);
    EXPECT_EQ(sdk.NextSeq(), 3u);
}

TEST_F(SdkAnalyticsTest, AppendsToWhatAnEarlierRunWrote) {
    { AnalyticsSdk(dispatcher).LogEvent("open_armory"); }
    AnalyticsSdk second(dispatcher);
    second.LogEvent("open_shop");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "open_armory");
    EXPECT_EQ(lines[1]["name"], "open_shop");
}

TEST_F(SdkAnalyticsTest, UnwritableFolderIsLoggedOnceAndEventsStayInMemory) {
    std::ofstream(dir / "plain_file") << "x";
    Application::SetPersistentDataPath(dir / "plain_file" / "sub");  // its parent is a file
    AnalyticsSdk sdk(dispatcher);
    const uint64_t since = Debug::NextSeq();
    for (int i = 0; i < 5; ++i) sdk.LogEvent("fight_level", "level", i);
    EXPECT_EQ(LinesContaining("cannot write", since), 1u);
    ASSERT_EQ(sdk.Events().size(), 5u);
    EXPECT_EQ(sdk.Events()[4].params["level"], 4);

    // A folder that works again is used again.
    Application::SetPersistentDataPath(dir);
    sdk.LogEvent("open_shop");
    ASSERT_EQ(FileLines().size(), 1u);
    // The five events that missed the file still used up numbers 0 to 4, so the file's single line
    // starts at 5.
    EXPECT_EQ(FileLines()[0]["seq"], 5);
}

TEST_F(SdkAnalyticsTest, TextThatIsNotUtf8IsRepairedNotThrown) {
    AnalyticsSdk sdk(dispatcher);
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text by default, so
    // the repair has to happen before serialising.
    sdk.LogEvent("Init_x", "total_join", std::string("a\xff", 2));
    ASSERT_EQ(sdk.Events().size(), 1u);
    EXPECT_NO_THROW(sdk.Events()[0].ToJson().dump());
    EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(SdkAnalyticsTest, InvalidNamesAreRefusedAndLogged) {
    AnalyticsSdk sdk(dispatcher);
    const uint64_t since = Debug::NextSeq();
    sdk.LogEvent("");
    sdk.LogEvent("9lives");
    sdk.LogEvent("has space");
    // One character over the limit; the 40 characters sent at the end of the test are accepted.
    sdk.LogEvent(std::string(41, 'a'));
    // The event name is valid here: a bad parameter name alone refuses the whole event.
    sdk.LogEvent("ok_event", "bad-param", 1);
    EXPECT_TRUE(sdk.Events().empty());
    EXPECT_EQ(Debug::Lines(since).size(), 5u);
    sdk.LogEvent(std::string(40, 'a'));
    EXPECT_EQ(sdk.Events().size(), 1u);
}

TEST_F(SdkAnalyticsTest, DependencyCheckAnswersOnItsTaskThread) {
    AnalyticsSdk sdk(dispatcher);
    std::thread::id answeredOn;
    std::optional<DependencyStatus> got;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        answeredOn = std::this_thread::get_id();
        got = s;
        // What the game does there: take the app handle and send the start-up event.
        EXPECT_NE(sdk.DefaultApp(), nullptr);
        sdk.LogEvent("Init_" + AnalyticsSdk::ProductName(), "total_join", "");
    });
    // Until this returns, the callback may still be writing the captured locals from its own
    // thread, so they must not be read earlier.
    sdk.WaitForPendingChecks();
    // Has to come before the thread comparison: a default-constructed id differs from this
    // thread's too, so that check would pass even if the callback had not run.
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, DependencyStatus::Available);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
    ASSERT_EQ(sdk.Events().size(), 1u);
    EXPECT_EQ(FileLines().size(), 1u) << "written to the folder seen on the main thread";
}

TEST_F(SdkAnalyticsTest, MainThreadContinuationWaitsForTheDispatcher) {
    AnalyticsSdk sdk(dispatcher);
    sdk.SetDependencyStatus(DependencyStatus::UnavailableMissing);
    std::optional<DependencyStatus> got;
    std::thread::id answeredOn;
    sdk.CheckAndFixDependenciesAsyncOnMainThread([&](DependencyStatus s) {
        got = s;
        answeredOn = std::this_thread::get_id();
    });
    sdk.WaitForPendingChecks();
    // The check itself is finished, but its answer is only queued; Drain then runs it on the
    // calling thread.
    EXPECT_FALSE(got);
    dispatcher.Drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, DependencyStatus::UnavailableMissing);
    EXPECT_STREQ(ToString(*got), "UnavailableMissing");
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST_F(SdkAnalyticsTest, ProblemsOnTheTaskThreadAreLoggedOnTheMainThread) {
    AnalyticsSdk sdk(dispatcher);
    const uint64_t since = Debug::NextSeq();
    // The space makes the SDK refuse the name while on the task thread, so the message has to
    // travel through the dispatcher.
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { sdk.LogEvent("bad name"); });
    sdk.WaitForPendingChecks();
    EXPECT_TRUE(Debug::Lines(since).empty()) << "the engine's log is main-thread only";
    dispatcher.Drain();
    EXPECT_TRUE(Debug::Contains("bad name", since));
}

}  // namespace
}  // namespace rf
