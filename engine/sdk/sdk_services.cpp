// SdkServices: construction order is destruction order reversed, so the ad network and the
// analytics task threads are stopped before the dispatcher they post into goes away.
#include "engine/sdk/sdk_services.h"

#include "engine/core/time.h"
#include "engine/sdk/ad_screen.h"

namespace rf {

SdkServices& SdkServices::Get() { return Engine::Current().GetSystem<SdkServices>(); }

SdkServices::SdkServices()
    : analytics_(dispatcher_),
      ads_(std::make_unique<SimulatedAdNetwork>(dispatcher_, AdClockMode::Engine, adSettings_)) {
    simulated_ = static_cast<SimulatedAdNetwork*>(ads_.get());
    // Registers the end-of-frame clock; made here so the network never misses a frame.
    Engine::Current().GetSystem<SdkClockSystem>();
    Engine::Current().GetSystem<AdCoverSystem>();
}

SdkServices::~SdkServices() {
    ads_.reset();
    analytics_.WaitForPendingChecks();
}

void SdkServices::Tick() { dispatcher_.Drain(); }

void SdkServices::UseSimulatedAds(AdClockMode mode, const AdSettings& settings) {
    adSettings_ = settings;
    ads_.reset();  // joins the old network's thread first
    auto sim = std::make_unique<SimulatedAdNetwork>(dispatcher_, mode, settings);
    simulated_ = sim.get();
    ads_ = std::move(sim);
}

void SdkServices::UseAds(std::unique_ptr<MobileAds> ads) {
    if (!ads) return;
    ads_ = std::move(ads);
    simulated_ = dynamic_cast<SimulatedAdNetwork*>(ads_.get());
}

AdSettings SdkServices::AdConfiguration() const { return simulated_ ? simulated_->Settings() : adSettings_; }

void SdkServices::SetAdConfiguration(const AdSettings& settings) {
    adSettings_ = settings;
    if (simulated_) simulated_->SetSettings(settings);
}

void SdkServices::AdvanceAdClock(double seconds) {
    if (simulated_) simulated_->Advance(seconds);
}

void SdkClockSystem::Tick() {
    if (auto* sdk = Engine::Current().FindSystem<SdkServices>()) sdk->AdvanceAdClock(Time::UnscaledDeltaTime());
}

}  // namespace rf
