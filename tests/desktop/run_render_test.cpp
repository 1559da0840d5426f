// The run drawn offscreen (Mesa's software GL, no display): the road is seen to scroll under
// the running boxer and to stand still once he has stopped at his enemy, and the board is drawn
// at the bottom of the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/render/text_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/desktop/offscreen_session.h"

namespace rf {
namespace {

class DesktopRunRenderTest : public OffscreenSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Open(2));
        Seconds(0.5f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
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
    SceneObject* board =
        Engine::Current().ActiveScene().FindRoot("Canvas")->transform()->Find("Hud/MergeDisplay")->gameObject();
    const Rect r = AsRect(board->transform())->ScreenRect();
    EXPECT_GT(r.y, kH * 0.55f);
    const std::size_t i = (static_cast<std::size_t>(r.y + r.height - 8) * kW + static_cast<int>(r.x + r.width / 2)) * 4;
    EXPECT_LT(d[i] + d[i + 1] + d[i + 2], 3 * 90) << "a dark panel";
}

// The board's labels read whole on one line in their boxes, in a phone's portrait and in a
// landscape window, where small pixel sizes make letters relatively wider.
TEST_F(DesktopRunRenderTest, BoardLabelsFitTheirBoxesOnOneLineInPortraitAndLandscape) {
    TextCache texts;
    ASSERT_TRUE(texts.Ok());
    Transform* canvas = Engine::Current().ActiveScene().FindRoot("Canvas")->transform();
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        Screen::SetSize(w, h);
        Frames(1);
        for (const char* path : {"Hud/MergeDisplay/WeaponSlot/Label"}) {
            const Transform* t = canvas->Find(path);
            ASSERT_NE(t, nullptr) << path;
            const Text* text = t->GetComponent<Text>();
            const RectTransform* rt = AsRect(t);
            const Rect box = rt->ScreenRect();
            const int px = std::max(4, static_cast<int>(std::lround(text->fontSize * box.width / rt->SizeDelta().x)));
            EXPECT_LE(texts.MeasureWidth(text->text, px, text->bold), box.width)
                << "\"" << text->text << "\" at " << w << "x" << h << " (" << px << " px in " << box.width << ")";
        }
    }
    Screen::SetSize(kW, kH);
}

}  // namespace
}  // namespace rf
