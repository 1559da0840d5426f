// The gym tests' set-up: a game session on a fresh temporary data folder, started as a player
// starts it (scene 0 makes the ad facade and the notice banner), then the gym loaded, driven
// by the engine's frame loop with a fixed step. Nothing here reads the wall clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/sdk/sdk_services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/player_pref_save.h"
#include "game/game_session.h"
#include "game/services/game_manager.h"
#include "game/training/player_boxing.h"
#include "game/training/player_state_manager.h"
#include "game/training/ui_ingame.h"
#include "tests/scratch_dir.h"

namespace rf::gymtest {

// 1/64 s is exact in binary: frame counts are exact times.
inline constexpr float kDt = 1.0f / 64;
inline constexpr int kFps = 64;

class GymFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameWideState::ResetAll();
        Debug::SetConsole(false);
        Start(true);
    }
    // The session ends before its folder goes.
    void TearDown() override { session_.reset(); }

    /// A new session on the same folder (fresh: from an empty store).
    void Start(bool fresh) {
        session_.reset();
        SessionOptions o;
        o.dataDir = dir_;
        o.fresh = fresh;
        o.deterministic = true;
        o.seed = 3;
        session_ = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session_->Ok()) << ::testing::PrintToString(session_->Errors());
    }
    /// Before the first frame: how the simulated network answers loads from now on.
    void SetAdFill(AdFill::Kind kind) {
        AdSettings s = SdkServices::Get().AdConfiguration();
        s.fill.kind = kind;
        SdkServices::Get().SetAdConfiguration(s);
    }
    /// One frame of scene 0 (the persistent objects settle), then the gym and its first frame.
    void EnterGym() {
        Frames(1);
        Engine().LoadSceneNow(1);
        Frames(1);
    }

    rf::Engine& Engine() { return session_->GetEngine(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session_->Step(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * kFps + 0.5f)); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = kFps * 20) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            session_->Step(kDt);
        }
        return done();
    }

    /// "Canvas/Hud/BtnHp" from the active scene's roots.
    SceneObject* Find(const std::string& path) {
        const std::size_t slash = path.find('/');
        SceneObject* root = Engine().ActiveScene().FindRoot(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveSelf();
    }
    std::string TextOf(const std::string& path) {
        SceneObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->text : std::string();
    }

    UIIngame* Hud() { return Find("Canvas/Hud")->GetComponent<UIIngame>(); }
    PlayerBoxing* Boxing() { return Find("Player")->GetComponent<PlayerBoxing>(); }
    PlayerState State() { return Find("Player")->GetComponent<PlayerStateManager>()->CurrentState()->StateKey(); }
    float Fill() { return Hud()->powerBar->FillAmount(); }
    Animator* BoxerAnim() { return Boxing()->anim.Get(); }

    /// Runs until the money changes; answers the change (0 when none came in 5 s).
    double NextEarning() {
        const double before = PlayerPrefSave::Money();
        RunUntil([&] { return PlayerPrefSave::Money() != before; }, kFps * 5);
        return PlayerPrefSave::Money() - before;
    }
    /// The text of the newest flying income number on the HUD.
    std::string LastNumber() {
        Transform* hud = Find("Canvas/Hud")->transform();
        for (int i = hud->ChildCount() - 1; i >= 0; --i)
            if (hud->GetChild(i)->gameObject()->Name() == "IncomeNumber")
                return hud->GetChild(i)->GetComponent<Text>()->text;
        return {};
    }
    std::vector<AnalyticsEvent> Events(uint64_t since = 0) { return SdkServices::Get().Analytics().Events(since); }
    bool HasEvent(const std::string& name, uint64_t since = 0) {
        for (const auto& e : Events(since))
            if (e.name == name) return true;
        return false;
    }
    uint64_t NextEventSeq() {
        const auto all = Events();
        return all.empty() ? 0 : all.back().seq + 1;
    }

    /// The test's own data folder, made fresh and removed afterwards.
    const rftest::ScratchDir scratch_{
        "rf_gym_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"};
    const std::filesystem::path dir_ = scratch_.Path();
    std::unique_ptr<GameSession> session_;
};

}  // namespace rf::gymtest
