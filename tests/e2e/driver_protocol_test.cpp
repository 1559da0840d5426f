// The automation driver's protocol: answers for good and bad requests, targets, and the
// same answers for the same requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "app/automation/driver.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace rf {
namespace {

using nlohmann::json;

std::filesystem::path TempDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("ringforge-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

class DriverProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        dir = TempDataDir("driver");
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        driver = std::make_unique<Driver>(o);
        ASSERT_TRUE(driver->Ok()) << driver->StartError();
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    json Ask(const std::string& line) { return driver->Handle(line); }
    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverProtocolTest, BadRequestsAnswerAnErrorAndChangeNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not valid JSON (byte 2, line 1, column 2)"},
        {"", "the request line is empty"},
        {" \t", "the request line is empty"},
        // The parser's last-value-wins would make this a quit; a key given twice is refused.
        {R"({"cmd":"hello","cmd":"quit"})", "byte 16, line 1, column 16): the key \"cmd\" appears twice"},
        {R"({"cmd":"step","frames":1e-400})", "number 1e-400 is out of range"},
        {"[1,2]", "JSON object"},
        {R"({"nocmd":1})", "missing \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command"},
        {R"({"cmd":"step","frames":"ten"})", "must be a number"},
        {R"({"cmd":"step","frames":1.5})", "whole number"},
        {R"({"cmd":"step","frames":100000000})", "\"frames\" must be a whole number from 0 to 100000"},
        {R"({"cmd":"step","frame":5})", "unknown argument \"frame\""},
        {R"({"cmd":"drag","from":{"path":"A"},"to":{"pth":"B"}})", "to: unknown argument \"pth\""},
        {R"({"cmd":"step","dt":0})", "dt"},
        {R"({"cmd":"advance","seconds":1e9})", "seconds"},
        {R"({"cmd":"find"})", "missing target"},
        {R"({"cmd":"find","path":"Nowhere/Else"})", "no object at path"},
        {R"({"cmd":"find","path":"A[x]"})", "bad path step"},
        {R"({"cmd":"find","component":"NoSuchType","index":3})", "no object #3"},
        {R"({"cmd":"key","key":"Hyper"})", "unknown key"},
        {R"({"cmd":"setpref","key":"x","type":"int","value":"1"})", "32-bit"},
        {R"({"cmd":"setpref","key":"x","type":"blob","value":1})", "int, float or string"},
        {R"({"cmd":"log","since":-1})", "since"},
        {R"({"cmd":"screenshot","file":"a.png"})", "no renderer"},
        {R"({"cmd":"load","index":99})", "no scene"},
        {R"({"cmd":"ads","fill":7})", "fill"},
        {R"({"cmd":"ads","colour":"red"})", "colour"},
        {R"({"cmd":"adclose"})", "no ad is showing"},
        {R"({"cmd":"clock","offset":1e12})", "hundred years"},
        // Numbers out of range are refused, never cut or wrapped.
        {R"({"cmd":"setpref","key":"x","type":"int","value":18446744073709551615})", "32-bit"},
        {R"({"cmd":"setpref","key":"x","type":"int","value":2147483648})", "32-bit"},
        {R"({"cmd":"setpref","key":"x","type":"float","value":1e300})", "float range"},
        {R"({"cmd":"log","since":1e300})", "\"since\" must be a whole number from 0 to"},
        {R"({"cmd":"find","component":"Camera","index":18446744073709551615})", "\"index\" must be a whole number"},
        {R"({"cmd":"load","index":1e300})", "no scene"},
        {R"({"cmd":"step","frames":1e400})", "number 1e400 is out of range"},
        {"{\"cmd\":\"setpref\",\"key\":\"Mon\\u0000ey\",\"type\":\"int\",\"value\":1}", "NUL"},
        // Screenshots go into the data folder under a plain name only.
        {R"({"cmd":"screenshot","file":"../../x.png"})", "plain file name"},
        {R"({"cmd":"screenshot","file":"/tmp/x.png"})", "plain file name"},
        {R"({"cmd":"screenshot","file":"shots/x.png"})", "plain file name"},
        {R"({"cmd":"screenshot","file":".hidden.png"})", "plain file name"},
        {R"({"cmd":"screenshot","file":"x.txt"})", "plain file name"},
        {R"({"cmd":"screenshot","file":""})", "plain file name"},
    };
    const json before = Ask(R"({"cmd":"hello"})");
    for (const auto& [request, message] : cases) {
        const json a = Ask(request);
        EXPECT_EQ(a["ok"], false) << request;
        EXPECT_NE(a.value("error", "").find(message), std::string::npos) << request << " -> " << a.dump();
    }
    EXPECT_EQ(Ask(R"({"cmd":"hello"})")["frame"], before["frame"]);
}

// docs/automation.md's table of commands and the driver's table of requests name the same
// commands: every command the driver answers is documented, every documented one is answered.
TEST(DriverRequestTable, MatchesTheDocumentedCommands) {
    std::ifstream doc(std::string(RINGFORGE_TEST_DIR) + "/../docs/automation.md");
    ASSERT_TRUE(doc) << "docs/automation.md";
    std::set<std::string> documented;
    std::string line;
    bool inTable = false;
    const std::regex name("`([a-z]+)`");
    while (std::getline(doc, line)) {
        if (line.rfind("## ", 0) == 0) inTable = line == "## Commands and their arguments";
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
            documented.insert((*it)[1]);
    }
    std::set<std::string> answered;
    for (const DriverRequest& r : Driver::Requests()) answered.insert(r.name);
    ASSERT_FALSE(documented.empty()) << "no table of commands in docs/automation.md";
    for (const std::string& n : answered) EXPECT_TRUE(documented.count(n)) << n << " is not documented";
    for (const std::string& n : documented) EXPECT_TRUE(answered.count(n)) << n << " is documented, not answered";
}

TEST_F(DriverProtocolTest, IdIsEchoedAndStepAdvancesTime) {
    const json a = Ask(R"({"cmd":"step","frames":30,"id":"s1"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["id"], "s1");
    EXPECT_EQ(a["frame"], 30);
    const json b = Ask(R"({"cmd":"advance","seconds":1.0})");
    EXPECT_EQ(b["frame"], 90);
    EXPECT_NEAR(b["time"].get<double>(), 1.5, 1e-4);
}

TEST_F(DriverProtocolTest, ClockIsVirtualAndMovesWithOffsets) {
    // Local time with the zone's offset ("+00:00" under UTC), whatever zone the test runs in.
    const std::string start = Ask(R"({"cmd":"clock"})")["now"];
    EXPECT_EQ(start.substr(0, 23), "2026-06-01T12:00:00.000");
    EXPECT_EQ(start.size(), 29u) << start;
    Ask(R"({"cmd":"advance","seconds":2})");
    const std::string later = Ask(R"({"cmd":"clock","offset":3600})")["now"];
    EXPECT_EQ(later.substr(0, 23), "2026-06-01T13:00:02.000");
    EXPECT_EQ(Ask(R"({"cmd":"clock","offset":"x"})")["ok"], false);
}

TEST_F(DriverProtocolTest, RefusalsKeepTheIdEvenWhenANumberIsTooLargeToRead) {
    const std::pair<const char*, json> cases[] = {
        {R"({"cmd":"step","frames":1e400,"id":5})", 5},
        {R"({"cmd":"hello","id":1e400})", "1e400"},  // the id itself: echoed as its text
        {R"({"cmd":"setpref","key":"x","type":"int","value":18446744073709551615,"id":"big"})", "big"},
    };
    for (const auto& [request, id] : cases) {
        const json a = Ask(request);
        EXPECT_EQ(a["ok"], false) << request;
        EXPECT_EQ(a["id"], id) << request << " -> " << a.dump();
    }
    EXPECT_FALSE(Ask(R"({"cmd":"prefs"})")["prefs"].contains("x"));
}

TEST_F(DriverProtocolTest, LineOverTheCapIsRefusedAndTheNextLineIsAnswered) {
    std::istringstream in(fmt::format("{{\"cmd\":\"hello\",\"pad\":\"{}\"}}\n{{\"cmd\":\"scene\",\"id\":2}}\n",
                                      std::string(Driver::kMaxLineBytes, 'x')));
    std::ostringstream out;
    EXPECT_EQ(driver->Run(in, out), 0);
    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(json::parse(first).value("error", "").find("over the limit of 1048576 bytes"), std::string::npos)
        << first;
    EXPECT_EQ(json::parse(second)["id"], 2) << second;
    EXPECT_EQ(json::parse(second)["ok"], true) << second;
}

TEST_F(DriverProtocolTest, PrefsRoundTripThroughSetpref) {
    const json a = Ask(R"({"cmd":"setpref","key":"Probe","type":"int","value":7})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["saved"], true) << "the data folder takes writes";
    EXPECT_EQ(Ask(R"({"cmd":"prefs"})")["prefs"]["Probe"], (json{{"type", "int"}, {"value", 7}}));
}

TEST_F(DriverProtocolTest, RunAnswersOneLinePerRequestAndStopsAtQuit) {
    std::istringstream in("{\"cmd\":\"hello\"}\n\n{\"cmd\":\"quit\"}\n{\"cmd\":\"hello\"}\n");
    std::ostringstream out;
    EXPECT_EQ(driver->Run(in, out), 0);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<bool> ok;
    while (std::getline(lines, line)) ok.push_back(json::parse(line)["ok"].get<bool>());
    EXPECT_EQ(ok, (std::vector<bool>{true, false, true}))
        << "the blank line is answered, nothing after quit" << out.str();
}

TEST(DriverDeterminismTest, SameSeedAndRequestsGiveTheSameAnswers) {
    Debug::SetConsole(false);
    const std::vector<std::string> script = {
        R"({"cmd":"hello"})",
        R"({"cmd":"step","frames":90})",
        R"({"cmd":"list"})",
        R"({"cmd":"advance","seconds":3})",
        R"({"cmd":"scene"})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"clock","offset":60})",
        R"({"cmd":"log","since":0})",
        // The gym: taps, a paid upgrade, one granted for an ad, and everything they show.
        R"({"cmd":"load","index":1})",
        R"({"cmd":"advance","seconds":1})",
        R"({"cmd":"click","path":"Canvas/TapArea"})",
        R"({"cmd":"click","path":"Canvas/TapArea"})",
        R"({"cmd":"click","path":"Canvas/TapArea"})",
        R"({"cmd":"inspect","path":"Canvas/Hud/PowerBar/Fill"})",
        R"({"cmd":"setpref","key":"Money","type":"string","value":"100"})",
        R"({"cmd":"click","path":"Canvas/Hud/BtnAtk"})",
        R"({"cmd":"setpref","key":"Money","type":"string","value":"0"})",
        R"({"cmd":"click","path":"Canvas/Hud/BtnHp"})",
        R"({"cmd":"ad"})",
        R"({"cmd":"advance","seconds":6})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"events","since":0})",
        R"({"cmd":"sounds","since":0})",
        R"({"cmd":"list","path":"Canvas/Hud"})",
        R"({"cmd":"inspect","path":"Canvas/Hud"})",
        R"({"cmd":"inspect","path":"Player/Form1"})",
        R"({"cmd":"log","since":0})",
    };
    auto play = [&](const std::string& name) {
        SessionOptions o;
        o.dataDir = TempDataDir(name);
        o.fresh = true;
        o.seed = 42;
        std::vector<std::string> answers;
        {
            Driver driver(o);
            for (const auto& line : script) answers.push_back(driver.Handle(line).dump());
        }
        std::filesystem::remove_all(o.dataDir);
        return answers;
    };
    const auto a = play("det-a");
    const auto b = play("det-b");
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << script[i];
        EXPECT_NE(a[i].find("\"ok\":true"), std::string::npos) << script[i] << " -> " << a[i];
    }
}

void OperationCarriers(const std::vector<std::unique_ptr<SceneObject>>& list, std::vector<Ref<Component>>& out) {
    for (const auto& o : list) {
        for (const auto& c : o->Components())
            if (!c->Type().ops.empty()) out.emplace_back(c.get());
        OperationCarriers(o->Children(), out);
    }
}

// Every operation reachable by name, in every scene, called with values a caller may send
// (negative, huge, fractional, of the wrong kind): each is refused or logged, never a crash,
// and the game goes on running frames.
TEST_F(DriverProtocolTest, EveryOperationOfEverySceneTakesHostileArguments) {
    const json hostile[] = {-1, INT32_MAX, INT32_MIN, 1e30, -0.5, "", true};
    Engine& engine = driver->Session().GetEngine();
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(scene);
        ASSERT_EQ(Ask(fmt::format(R"({{"cmd":"load","index":{}}})", scene))["ok"], true);
        std::vector<Ref<Component>> carriers;
        OperationCarriers(engine.ActiveScene().Roots(), carriers);
        OperationCarriers(engine.PersistentScene().Roots(), carriers);
        int calls = 0;
        for (const Ref<Component>& ref : carriers) {
            Component* c = ref.Get();
            if (!c) continue;  // gone with a scene that an earlier operation loaded
            for (const OpInfo& op : c->Type().ops) {
                for (const json& value : hostile) {
                    if (!ref.Get()) break;
                    const std::vector<json> args(static_cast<std::size_t>(std::max(op.arity, 0)), value);
                    (void)ref.Get()->CallOp(op.name, args);
                    ++calls;
                }
            }
            Ask(R"({"cmd":"step","frames":2})");
        }
        EXPECT_GT(calls, 0);
        EXPECT_EQ(Ask(R"({"cmd":"step","frames":30})")["ok"], true);
        Ask(R"({"cmd":"adclose"})");
    }
}

// Random request lines never crash the driver and always get a JSON answer with "ok".
TEST_F(DriverProtocolTest, GarbledRequestsAlwaysGetAnAnswer) {
    std::mt19937 rng(7);
    const std::string pieces[] = {"{",        "}",          "\"cmd\"", ":",          "\"step\"", "\"find\"",
                                  "\"path\"", "\"frames\"", "-1",      "1e308",      "null",     "[",
                                  "]",        ",",          "\"#99\"", "\"a/b[2]\"", "true"};
    for (int i = 0; i < 300; ++i) {
        std::string line;
        const int n = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) line += pieces[rng() % std::size(pieces)];
        const json a = Ask(line);
        EXPECT_TRUE(a.contains("ok")) << line;
    }
}

}  // namespace
}  // namespace rf
