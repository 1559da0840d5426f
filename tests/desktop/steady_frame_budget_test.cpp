// What a steady frame costs the GL, screen by screen: each screen is brought up on a fresh
// install by driver requests and drawn offscreen for a while; its draw calls and texture uploads
// must stay within the budget measured when this was written. A batch split in two, a text
// uploaded every frame or an icon atlas rebuilt per frame shows here as a number that grew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/automation/driver.h"
#include "app/desktop/offscreen_renderer.h"
#include "engine/core/application.h"

namespace rf {
namespace {

struct ScreenBudget {
    const char* name;
    std::vector<std::string> requests;
    int drawCalls;  // most in any steady frame
    int uploads;    // texture uploads over all the steady frames (new values shown: money, timers)
};

std::string Advance(double seconds) { return fmt::format(R"({{"cmd":"advance","seconds":{}}})", seconds); }
std::string Click(const char* path) { return fmt::format(R"({{"cmd":"click","path":"{}"}})", path); }
std::string Drag(const std::string& from, const std::string& to) {
    return fmt::format(R"({{"cmd":"drag","from":{{"path":"{}"}},"to":{{"path":"{}"}},"frames":12}})", from, to);
}

// Names the case in test listings.
void PrintTo(const ScreenBudget& b, std::ostream* os) { *os << b.name; }

std::vector<ScreenBudget> Budgets() {
    const std::string noTutorial = R"({"cmd":"setpref","key":"TutorialShow","type":"int","value":1})";
    const std::string board = "Canvas/Hud/MergeDisplay/";
    return {
        {"gym", {noTutorial, Advance(4)}, 20, 4},
        {"run", {Advance(3.4)}, 39, 6},
        {"fight",
         {Advance(7), Drag(board + "MergeArea/Slot0/#0", board + "MergeArea/Slot1"),
          Drag(board + "MergeArea/Slot1/#0", board + "WeaponSlot"), Advance(0.6)},
         29,
         2},
        // The gym's 3D is drawn four times here, each time in one of the open parts round the
        // wheel's opaque window (its draws the same each time).
        {"wheel", {noTutorial, Advance(4), Click("Canvas/Hud/BtnWheel"), Advance(1.2)}, 70, 3},
        {"collection", {noTutorial, Advance(4), Click("Canvas/Hud/BtnCollection"), Advance(0.3)}, 8, 6},
    };
}

class DesktopSteadyFrameBudgetTest : public ::testing::TestWithParam<ScreenBudget> {
protected:
    static constexpr int kW = 540;
    static constexpr int kH = 960;

    void TearDown() override {
        renderer_.reset();
        if (driver_) driver_->Session().Shutdown();
        driver_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<OffscreenRenderer> renderer_;
};

TEST_P(DesktopSteadyFrameBudgetTest, DrawCallsAndTextureUploadsStayWithinTheBudget) {
    const ScreenBudget& screen = GetParam();
    char pattern[] = "/tmp/rf_budget_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir_ = pattern;
    SessionOptions o;
    o.dataDir = dataDir_;
    o.fresh = true;
    o.deterministic = true;
    driver_ = std::make_unique<Driver>(o);
    ASSERT_TRUE(driver_->Ok()) << driver_->StartError();
    std::string error;
    renderer_ = OffscreenRenderer::Open(error);
    ASSERT_NE(renderer_, nullptr) << error;
    Screen::SetSize(kW, kH);
    for (const std::string& request : screen.requests) {
        const nlohmann::json answer = driver_->Handle(request);
        ASSERT_NE(answer.value("ok", true), false) << request << " -> " << answer.dump();
    }
    FrameRenderer& frame = renderer_->Frame();
    GameSession& session = driver_->Session();
    auto draw = [&] {
        session.Step(1.0f / 60);
        frame.RenderOffscreen(kW, kH);
    };
    for (int i = 0; i < 20; ++i) draw();  // the caches fill
    int most = 0, uploads = 0;
    for (int i = 0; i < 40; ++i) {
        draw();
        most = std::max(most, frame.DrawCallsLastFrame());
        uploads += frame.TextureUploadsLastFrame();
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, screen.drawCalls) << "draw calls in a steady " << screen.name << " frame";
    EXPECT_LE(uploads, screen.uploads) << "texture uploads over 40 steady " << screen.name << " frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopSteadyFrameBudgetTest, ::testing::ValuesIn(Budgets()),
                         [](const ::testing::TestParamInfo<ScreenBudget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rf
