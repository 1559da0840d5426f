// The SDK stand-ins of one running engine, in one place: the main-thread dispatcher, the ad
// network (simulated unless a real one is set), the billboard ad SDK and the analytics SDK.
// Made on first use through SdkServices::Get() on the main thread and destroyed with the
// engine, which joins every SDK thread.
//
// - The dispatcher drains in Phase::Input, so reports reach game code before the frame's
//   Update calls; a report posted during a frame runs at the start of the next one.
// - On the engine clock the simulated network advances at the end of every frame
//   (SdkClockSystem, Phase::EndOfFrame) by the frame's unscaled delta.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/sdk/ad_settings.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/billboard_ads.h"
#include "engine/sdk/main_thread_dispatcher.h"
#include "engine/sdk/mobile_ads.h"
#include "engine/sdk/simulated_ad_network.h"

namespace rf {

class SdkServices final : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::Input;

    /// The current engine's services (main thread only).
    static SdkServices& Get();

    /// A simulated network on the engine clock with default settings.
    SdkServices();
    ~SdkServices() override;

    /// Drains the dispatcher (also while the app is paused: the SDK's reports keep coming).
    void Tick() override;
    bool RunsWhilePaused() const override { return true; }

    MainThreadDispatcher& Dispatcher() { return dispatcher_; }
    MobileAds& Ads() { return *ads_; }
    /// The simulated network, or null when a real one replaced it.
    SimulatedAdNetwork* SimulatedAds() { return simulated_; }
    BillboardAds& Billboards() { return billboards_; }
    AnalyticsSdk& Analytics() { return analytics_; }

    /// Replaces the ad network by a new simulated one (do it before the game loads ads:
    /// ad objects of the old network stop reporting).
    void UseSimulatedAds(AdClockMode mode, const AdSettings& settings);
    /// Replaces the ad network by another implementation (a real SDK).
    void UseAds(std::unique_ptr<MobileAds> ads);

    /// The ad configuration: the simulated network's settings, or the last ones set.
    AdSettings AdConfiguration() const;
    /// Sets the configuration (and the simulated network's behaviour).
    void SetAdConfiguration(const AdSettings& settings);

    /// Engine clock: moves the simulated network on (SdkClockSystem calls it).
    void AdvanceAdClock(double seconds);

private:
    MainThreadDispatcher dispatcher_;  // first: everything below posts into it
    AnalyticsSdk analytics_;
    BillboardAds billboards_;
    AdSettings adSettings_;
    std::unique_ptr<MobileAds> ads_;
    SimulatedAdNetwork* simulated_ = nullptr;
};

/// Moves the simulated network's engine clock at the end of every frame.
class SdkClockSystem final : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::EndOfFrame;
    void Tick() override;
    bool RunsWhilePaused() const override { return true; }
};

}  // namespace rf
