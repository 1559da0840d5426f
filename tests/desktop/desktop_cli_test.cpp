// The desktop front-end from the command line: the built binary run without a display, with
// --offscreen screenshots, behind the driver with --render, and bench-render.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopCliTest : public ::testing::Test {
protected:
    // A folder of this test's own, made fresh and removed afterwards.
    const rftest::ScratchDir scratch_{std::string("ringforge-desktop-cli-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-"};
    const fs::path dir_ = scratch_.Path();

    // Runs the binary with no display in its environment, `input` on standard input.
    RunResult Ringforge(const std::string& args, const std::string& input = "") {
        std::ofstream(dir_ / "in.txt") << input;
        fs::create_directories(dir_ / "tmp");  // the program's own scratch folders go here
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + dir_.string() + "' TMPDIR='" +
                                (dir_ / "tmp").string() + "' '" + RINGFORGE_BINARY + "' --data-dir '" +
                                (dir_ / "data").string() + "' " + args + " < '" + (dir_ / "in.txt").string() + "' > '" +
                                (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir_ / "out.txt");
        r.err = Slurp(dir_ / "err.txt");
        return r;
    }

    // Width and height from a PNG's header; {0, 0} when the file is not a PNG.
    static std::pair<int, int> PngSize(const fs::path& file) {
        const std::string s = Slurp(file);
        if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {0, 0};
        auto be = [&](size_t at) {
            return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
                   (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
        };
        return {be(16), be(20)};
    }
};

TEST_F(DesktopCliTest, WithoutADisplaySaysSoInOneLineAndNamesTheWaysToRunIt) {
    const RunResult r = Ringforge("");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    for (const char* way : {"no display", "xvfb-run", "--offscreen", "drive"})
        EXPECT_NE(r.err.find(way), std::string::npos) << way << " in: " << r.err;
}

TEST_F(DesktopCliTest, OffscreenRunWritesAPngOfTheLastFrame) {
    const fs::path shot = dir_ / "shots" / "frame.png";
    fs::create_directories(shot.parent_path());  // the folder must exist: a missing one is refused
    const RunResult r = Ringforge("--offscreen --frames 20 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(shot), std::make_pair(540, 960));
}

TEST_F(DesktopCliTest, OffscreenRejectsANegativeFrameCount) {
    EXPECT_EQ(Ringforge("--offscreen --frames -3").status, 2);
}

TEST_F(DesktopCliTest, DriverWithRenderAnswersScreenshots) {
    const fs::path shot = dir_ / "data" / "driver.png";  // a plain name lands in the data folder
    const RunResult r = Ringforge("drive --render --fresh",
                                  "{\"cmd\":\"step\",\"frames\":3}\n"
                                  "{\"cmd\":\"screenshot\",\"file\":\"driver.png\",\"id\":7}\n"
                                  "{\"cmd\":\"quit\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string step, answer;
    std::getline(lines, step);
    std::getline(lines, answer);
    EXPECT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"id\":7"), std::string::npos) << answer;
    const auto [w, h] = PngSize(shot);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, w) << "portrait";
}

TEST_F(DesktopCliTest, KUnderTheRenderingDriverWritesTheGamesScreenshot) {
    const fs::path shot = dir_ / "data" / "ringforge-screenshot.png";
    const RunResult r = Ringforge("drive --render --fresh",
                                  "{\"cmd\":\"step\",\"frames\":3}\n"
                                  "{\"cmd\":\"key\",\"key\":\"K\"}\n"
                                  "{\"cmd\":\"log\"}\n"
                                  "{\"cmd\":\"quit\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("no renderer"), std::string::npos) << r.out;
    const auto [w, h] = PngSize(shot);
    EXPECT_GT(w, 0) << "written: " << shot;
    EXPECT_GT(h, w) << "portrait";
}

TEST_F(DesktopCliTest, DriverScreenshotThatCannotBeWrittenAnswersNotOk) {
    fs::create_directories(dir_ / "data" / "taken.png");  // a folder where the picture should go
    const RunResult r = Ringforge("drive --render --fresh", "{\"cmd\":\"screenshot\",\"file\":\"taken.png\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"ok\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(dir_ / "data" / "taken.png"));
}

TEST_F(DesktopCliTest, DriverWithoutRenderStillRefusesScreenshots) {
    const RunResult r = Ringforge("drive --fresh", "{\"cmd\":\"screenshot\",\"file\":\"x.png\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"ok\":false"), std::string::npos) << r.out;
}

TEST_F(DesktopCliTest, BenchRenderPrintsFrameTimesCountsAndPeakMemory) {
    for (const char* args : {"bench-render --frames 20", "bench-render --frames 20 --screen shop"}) {
        const RunResult r = Ringforge(args);
        ASSERT_EQ(r.status, 0) << args << ": " << r.err;
        for (const char* what :
             {"median", "p99", "peak memory", "MiB", "draw calls per frame", "texture uploads per frame",
              "shaded pixels", "empty frame", "the frame above it", "against the floor: "})
            EXPECT_NE(r.out.find(what), std::string::npos) << what << " in: " << r.out;
    }
    // A screen is measured in a scratch folder that is gone afterwards.
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(DesktopCliTest, BenchRenderRefusesAnUnknownScreenOrBothKinds) {
    for (const char* args :
         {"bench-render --frames 5 --screen nowhere", "bench-render --frames 5 --scene 1 --screen gym"}) {
        const RunResult r = Ringforge(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

}  // namespace
