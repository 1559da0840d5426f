// The simulated ad, drawn over the game.
#include "app/render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/sdk/ad_screen.h"
#include "engine/sdk/sdk_services.h"

namespace rf {
namespace {

SimulatedAdNetwork* Network() {
    if (!Engine::HasCurrent()) return nullptr;
    return SdkServices::Get().SimulatedAds();
}

struct FormatLook {
    const char* title;
    const char* line;
    Color color;
};

FormatLook LookOf(AdFormat f) {
    const AdScreenText text = AdScreenTextOf(f);
    switch (f) {
        case AdFormat::Rewarded: return {text.title, text.line, Color::Hex(0xFF5E7E)};
        case AdFormat::Interstitial: return {text.title, text.line, Color::Hex(0x4A9BF5)};
        case AdFormat::AppOpen: return {text.title, text.line, Color::Hex(0x5BD068)};
        case AdFormat::Banner: break;
    }
    return {text.title, text.line, Color::Hex(0x9AA3B5)};
}

}  // namespace

void AdOverlay::Draw(UiRenderer& ui, int width, int height) {
    SimulatedAdNetwork* n = Network();
    if (!n) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const AdScreenLayout layout = LayoutAdScreen(w, h);
    const float u = layout.unit;  // pixels per reference unit

    // Banners: a strip at the top or bottom edge while loaded.
    for (const auto& b : n->Banners()) {
        if (!b.loaded) continue;
        const float bh = layout.bannerHeight;
        const bool top = b.position == AdPosition::Top;
        // Inside the safe area: clear of the notch and the home indicator (the screen's
        // insets scaled to this picture, which a screenshot may draw smaller).
        const SafeInsets safe = Screen::Safe();
        const float k = h / static_cast<float>(std::max(Screen::Height(), 1));
        const ScreenBox box = ScreenBox::Axis(0, top ? safe.top * k : h - bh - safe.bottom * k, w, bh);
        // Opaque, as a real banner is: the 3D pass leaves out the rows it covers.
        ui.Quad({box, UiShape::RoundRect, Color::Hex(0x26213A)});
        ui.Icon("ad", box.Sub(24 * u, 25 * u, 100 * u, 100 * u), Color::White());
        ui.Label(Tr("Simulated banner ad"), box.Sub(150 * u, 0, w - 180 * u, bh), 44 * u, true, Color::White(), 3);
    }

    const auto showing = n->CurrentlyShowing();
    if (!showing) return;
    const FormatLook look = LookOf(*showing);
    const double left = n->ShowSecondsLeft();
    const double total = std::max(n->Settings().showSeconds, 0.001);

    ui.Quad({ScreenBox::Axis(0, 0, w, h), UiShape::RoundRect, Color::Hex(0x120E1E, 0.9f)});
    const float cw = layout.card.w, ch = layout.card.h;
    const float cx = layout.card.x, cy = layout.card.y;
    const ScreenBox card = ScreenBox::Axis(cx, cy, cw, ch);
    UiQuad shadow{ScreenBox::Axis(cx - 10 * u, cy + 10 * u, cw + 20 * u, ch + 20 * u), UiShape::Shadow,
                  Color(0, 0, 0, 0.5f), 24 * u};
    ui.Quad(shadow);
    ui.Quad({card, UiShape::RoundRect, Color::Hex(0xFFFFFF), 48 * u});
    const float band = ch * 0.42f;
    ui.Quad({ScreenBox::Axis(cx, cy, cw, band), UiShape::RoundRect, look.color, 48 * u});
    ui.Quad({ScreenBox::Axis(cx, cy + band - 50 * u, cw, 50 * u), UiShape::RoundRect, look.color});
    ui.Icon("play", ScreenBox::Axis(cx + cw * 0.5f - 150 * u, cy + band * 0.5f - 150 * u, 300 * u, 300 * u),
            Color::White());
    ui.Label(Tr(look.title), ScreenBox::Axis(cx + 40 * u, cy + band + 50 * u, cw - 80 * u, 110 * u), 76 * u, true,
             Color::Hex(0x2A2238), 4, false);
    ui.Label(Tr(look.line), ScreenBox::Axis(cx + 40 * u, cy + band + 170 * u, cw - 80 * u, 90 * u), 44 * u, false,
             Color::Hex(0x6A6480), 4, false);
    ui.Label(Tr("Simulated ad: nothing leaves your machine"),
             ScreenBox::Axis(cx + 40 * u, cy + ch - 150 * u, cw - 80 * u, 70 * u), 36 * u, false, Color::Hex(0x9A94B0),
             4, false);

    // Countdown: a ring that empties as the ad plays, with the seconds left inside.
    const float rs = 170 * u;
    const ScreenBox ring = ScreenBox::Axis(cx + cw * 0.5f - rs * 0.5f, cy + band + 300 * u, rs, rs);
    ui.Quad({ring, UiShape::Ellipse, Color::Hex(0xE6E2F0)});
    UiQuad fill{ring, UiShape::Ellipse, look.color};
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.fillAmount = static_cast<float>(std::clamp(left / total, 0.0, 1.0));
    ui.Quad(fill);
    const ScreenBox inner = ScreenBox::Axis(ring.bl.x + rs * 0.14f, ring.tl.y + rs * 0.14f, rs * 0.72f, rs * 0.72f);
    ui.Quad({inner, UiShape::Ellipse, Color::White()});
    ui.Label(fmt::format("{}", static_cast<int>(std::ceil(left))), inner, 64 * u, true, Color::Hex(0x2A2238), 4, false);

    // The close button, top right of the card.
    ui.Icon("close", ScreenBox::Axis(layout.close.x, layout.close.y, layout.close.w, layout.close.h), Color::White());
}

}  // namespace rf
