// Shared set-up of the ad and pacing tests: a fresh engine, store and simulated network on the
// engine clock, the facade on its own object, and frame helpers. Time is the engine's fixed
// step only; nothing here waits on the wall clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "game/core/player_pref_save.h"
#include "game/services/ad_manager.h"
#include "game/services/ad_network_manager.h"
#include "game/services/game_manager.h"

namespace rf::services_test {

// 1/64 s is exact in binary, so frame counts below are exact times.
inline constexpr float kDt = 1.0f / 64;
inline constexpr int kFramesPerSecond = 64;

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameWideState::ResetAll();
        Random::InitState(7);
        Debug::SetConsole(false);
        Debug::ClearBuffer();
        AdSettings s;
        s.latencySeconds = 0.25;
        s.showSeconds = 5;
        s.fill = AdFill{};
        s.releaseUnitIds = {"fixture/appopen", "fixture/interstitial", "fixture/rewarded", "fixture/banner"};
        sdk.SetAdConfiguration(s);
    }
    void TearDown() override {
        engine.SetPaused(false);
        DeviceClock::ResetOffset();
        SceneManager::ClearRegistry();
    }

    void SetFill(AdFill::Kind kind) {
        AdSettings s = sdk.AdConfiguration();
        s.fill.kind = kind;
        sdk.SetAdConfiguration(s);
    }

    /// The facade and its wrapper on one object, as the loading scene makes them.
    AdManager* MakeFacade(bool adTest = false, bool collapsible = false) {
        SceneObject* o = SceneObject::Create("AdManager");
        AdNetworkManager* n = o->AddComponent<AdNetworkManager>();
        n->adTest = adTest;
        n->isBannerCollapsible = collapsible;
        AdManager* a = o->AddComponent<AdManager>();
        a->networkAds = n;
        return a;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * kFramesPerSecond + 0.5f)); }
    /// Runs frames until `done` holds (at most `maxFrames`); answers whether it did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 64 * 20) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Step(kDt);
        }
        return done();
    }
    /// Starts the facade and waits until every full-screen format has answered its load.
    AdManager* StartedFacade(bool adTest = false) {
        AdManager* a = MakeFacade(adTest);
        EXPECT_TRUE(RunUntil(
            [] { return Debug::Contains("Rewarded ad loaded") || Debug::Contains("Rewarded ad failed to load"); }));
        Frames(2);
        return a;
    }

    std::vector<std::string> EventNames(uint64_t since = 0) const {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : sdk.Analytics().Events(since)) out.push_back(e.name);
        return out;
    }

    SimulatedAdNetwork& net() { return *sdk.SimulatedAds(); }

    Engine engine;
    SdkServices& sdk = SdkServices::Get();
};

}  // namespace rf::services_test
