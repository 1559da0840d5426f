// The rendering tests' set-up: a fresh install's game session in a temporary data folder, an
// offscreen renderer (Mesa's software GL, no display) at the window's size, and one scene loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/offscreen_renderer.h"
#include "engine/core/application.h"
#include "game/game_session.h"

namespace rf {

class OffscreenSession : public ::testing::Test {
protected:
    static constexpr int kW = 540;
    static constexpr int kH = 960;

    /// Starts the game, opens the renderer and loads scene `index`.
    void Open(int index) {
        char pattern[] = "/tmp/rf_render_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        Screen::SetSize(kW, kH);
        SessionOptions o;
        o.dataDir = dataDir_;
        o.fresh = true;
        o.deterministic = true;
        session_ = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session_->Ok()) << (session_->Errors().empty() ? "" : session_->Errors().front());
        std::string error;
        renderer_ = OffscreenRenderer::Open(error);
        ASSERT_NE(renderer_, nullptr) << error;
        Screen::SetSize(kW, kH);
        session_->GetEngine().LoadSceneNow(index);
    }
    void TearDown() override {
        renderer_.reset();
        if (session_) session_->Shutdown();
        session_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session_->Step(1.0f / 60);
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<OffscreenRenderer> renderer_;
};

}  // namespace rf
