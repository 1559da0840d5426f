// The run drawn offscreen (Mesa's software GL, no display): the road is seen to scroll under
// the running boxer and to stand still once he has stopped at his enemy, and the board is drawn
// at the bottom of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/offscreen_renderer.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/game_session.h"

namespace rf {
namespace {

constexpr int kW = 540;
constexpr int kH = 960;

class DesktopRunRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rf_run_render_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        Screen::SetSize(kW, kH);
        SessionOptions o;
        o.dataDir = dataDir_;
        o.fresh = true;
        o.deterministic = true;
        session_ = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session_->Ok());
        std::string error;
        renderer_ = OffscreenRenderer::Open(error);
        ASSERT_NE(renderer_, nullptr) << error;
        Screen::SetSize(kW, kH);
        session_->GetEngine().LoadSceneNow(2);
        Seconds(0.5f);
    }
    void TearDown() override {
        renderer_.reset();
        if (session_) session_->Shutdown();
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) session_->Step(1.0f / 60);
    }
    std::vector<uint8_t> Draw() { return renderer_->Render(kW, kH); }
    /// Pixels of the road's middle strip, between the horizon and the boxer, that differ clearly.
    static int RoadChanges(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (int y = 200; y < 360; ++y)
            for (int x = 250; x < 290; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60) ++n;
            }
        return n;
    }
    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<OffscreenRenderer> renderer_;
};

TEST_F(DesktopRunRenderTest, TheRoadScrollsWhileHeRunsAndStandsStillWhenHeStops) {
    const std::vector<uint8_t> a = Draw();
    Seconds(0.3f);
    const std::vector<uint8_t> b = Draw();
    EXPECT_GT(RoadChanges(a, b), 200) << "the centre line's dashes move down the screen";

    Seconds(4);  // he has met his enemy and stands at the board
    const std::vector<uint8_t> c = Draw();
    Seconds(0.3f);
    const std::vector<uint8_t> d = Draw();
    EXPECT_LT(RoadChanges(c, d), 20);

    // The board: its dark panel between two slots at the bottom of the screen.
    SceneObject* board = Engine::Current().ActiveScene().FindRoot("Canvas")->transform()->Find("Hud/MergeDisplay")->gameObject();
    const Rect r = AsRect(board->transform())->ScreenRect();
    EXPECT_GT(r.y, kH * 0.55f);
    const std::size_t i = (static_cast<std::size_t>(r.y + r.height - 8) * kW + static_cast<int>(r.x + r.width / 2)) * 4;
    EXPECT_LT(d[i] + d[i + 1] + d[i + 2], 3 * 90) << "a dark panel";
}

}  // namespace
}  // namespace rf
