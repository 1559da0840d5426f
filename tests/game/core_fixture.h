// A fixture for game-core tests: a fresh engine, the game-wide state reset (so a fresh
// in-memory settings store), the log kept off the console.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings_store.h"

namespace rf::test {

class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        GameWideState::ResetAll();
        Debug::SetConsole(false);
    }
    void Step(int frames = 1) { engine.Run(frames, 1.0f / 60.0f); }
    Engine engine;
};

}  // namespace rf::test
