// The F1 inspector's tabs driven by a mouse as Dear ImGui sees it (no window, no backend): a
// click on a tab shows that tab's content, whatever tab was shown before, however short the click.
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <memory>

#include "app/desktop/inspector_panels.h"
#include "engine/core/log.h"
#include "game/game_session.h"

namespace rf {
namespace {

class InspectorPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        char pattern[] = "/tmp/rf_inspector_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        SessionOptions o;
        o.dataDir = dir_;
        o.fresh = true;
        o.deterministic = true;
        session_ = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session_->Ok());
        session_->Step(1.0f / 60);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {540, 960};
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the font atlas a frame needs
    }
    void TearDown() override {
        ImGui::DestroyContext();
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// One frame with the mouse at `at`, its button as given.
    void Frame(ImVec2 at, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        panels_.Build();
        ImGui::Render();
    }
    ImVec2 Middle(InspectorPanels::Tab tab) const {
        const auto& r = panels_.TabRect(tab);
        return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
    }

    std::filesystem::path dir_;
    std::unique_ptr<GameSession> session_;
    InspectorPanels panels_;
};

TEST_F(InspectorPanelsTest, AClickedTabShowsItsContentFromTheNextFrameOn) {
    Frame({-1, -1}, false);
    Frame({-1, -1}, false);  // the tab bar is laid out on its second frame
    ASSERT_EQ(panels_.Shown(), InspectorPanels::kScene);
    // Every tab from every other, with clicks of one frame down (a quick tap) and of several.
    using T = InspectorPanels::Tab;
    const T order[] = {T::kProgress, T::kAnalytics, T::kScene,     T::kAds,
                       T::kProgress, T::kAds,       T::kAnalytics, T::kScene};
    int held = 1;
    for (const T tab : order) {
        SCOPED_TRACE(InspectorPanels::kTabNames[tab]);
        const ImVec2 at = Middle(tab);

        Frame(at, false);
        for (int f = 0; f < held; ++f) Frame(at, true);
        Frame(at, false);
        EXPECT_EQ(panels_.Shown(), tab) << "after a click held " << held << " frame(s)";
        Frame({-1, -1}, false);
        EXPECT_EQ(panels_.Shown(), tab) << "and it stays";
        held = held == 1 ? 4 : 1;
    }
}

}  // namespace
}  // namespace rf
