// The simulated ad's screen layout and the cover that pauses the app under it.
#include "engine/sdk/ad_screen.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/messages.h"
#include "engine/sdk/sdk_services.h"

namespace rf {
namespace {

SimulatedAdNetwork* Network() {
    auto* sdk = Engine::HasCurrent() ? Engine::Current().FindSystem<SdkServices>() : nullptr;
    return sdk ? sdk->SimulatedAds() : nullptr;
}

}  // namespace

AdScreenText AdScreenTextOf(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return {N_("Rewarded video"), N_("Close it any time: your reward still comes")};
        case AdFormat::Interstitial: return {N_("Advertisement"), N_("A short break between rounds")};
        case AdFormat::AppOpen: return {N_("Welcome back!"), N_("Your gym kept the lights on")};
        case AdFormat::Banner: break;
    }
    return {N_("Advertisement"), ""};
}

AdScreenLayout LayoutAdScreen(float w, float h) {
    AdScreenLayout l;
    l.unit = std::min(w / 1080.0f, h / 1920.0f);
    const float u = l.unit;
    const float cw = std::min(w * 0.86f, 940 * u), ch = std::min(h * 0.7f, 1400 * u);
    l.card = {(w - cw) * 0.5f, (h - ch) * 0.5f, cw, ch};
    const float bs = 120 * u;
    l.close = {l.card.x + cw - bs * 0.75f, l.card.y - bs * 0.25f, bs, bs};
    l.bannerHeight = 150 * u;
    return l;
}

AdCoverSystem::AdCoverSystem() { Input::SetCover(this); }

AdCoverSystem::~AdCoverSystem() {
    if (Input::Cover() == this) Input::SetCover(nullptr);
}

void AdCoverSystem::Tick() {
    const bool covers = Covers();
    if (covers != Engine::Current().Covered()) Engine::Current().SetCovered(covers);
}

bool AdCoverSystem::Covers() const {
    SimulatedAdNetwork* n = Network();
    return n && n->CurrentlyShowing().has_value();
}

void AdCoverSystem::OnPointer(Vector2 p, bool down) {
    SimulatedAdNetwork* n = Network();
    if (down || !n || !n->CurrentlyShowing()) return;
    const AdScreenLayout l = LayoutAdScreen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (l.close.Contains(p))
        n->CloseCurrentAd();
    else
        n->ClickCurrentAd();
}

}  // namespace rf
