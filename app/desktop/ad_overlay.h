// AdOverlay: the simulated ad network's shown ad as a full-screen card (format, a countdown
// ring, a close button) and its loaded banners along the screen's edge. While an ad shows it
// takes every pointer press: a click on the close button is the player's close.
#pragma once

#include "app/desktop/ui_renderer.h"
#include "engine/core/types.h"

namespace rf {

class AdOverlay {
public:
    /// True while a full-screen ad is shown (the game gets no pointer input then).
    bool Showing() const;
    void Draw(UiRenderer& ui, int width, int height);
    /// A click at a screen pixel while an ad shows; closes it when on the close button.
    /// Answers whether the overlay took the click.
    bool Click(Vector2 screenPixels);
    const ScreenBox& CloseBox() const { return close_; }

private:
    ScreenBox close_{};
    bool hasClose_ = false;
};

}  // namespace rf
