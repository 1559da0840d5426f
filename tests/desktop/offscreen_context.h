// For rendering tests that build their own scene or need a GL context alone: one offscreen
// renderer (Mesa's software GL, no display) made for each test suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/desktop/offscreen_renderer.h"

namespace rf {

class OffscreenContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        renderer_ = OffscreenRenderer::Open(error).release();
        ASSERT_NE(renderer_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
    }
    // The renderer outlives each test: a test's overlay (which may point into that test's
    // locals) must not draw in the next one.
    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        renderer_->Frame().overlay = nullptr;
    }

    static inline OffscreenRenderer* renderer_ = nullptr;
};

}  // namespace rf
