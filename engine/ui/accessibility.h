// Accessibility: how a player wants the UI shown. A text size (a factor on every label's size:
// the renderer draws with it and fitting shrinks a label back into its box when it must) and
// reduced motion (decorative movement, the pulses, bobs and bounces, stays still; nothing a
// player reads is left out). The game sets both from its settings; a front-end tells the
// system's wish for reduced motion (the page's prefers-reduced-motion), used until the player
// picks one.
#pragma once

namespace rf {

class Accessibility {
public:
    static float TextScale();
    static void SetTextScale(float scale);
    /// The player's choice when made, else the system's.
    static bool ReducedMotion();
    /// -1: no choice made (follow the system), 0 off, 1 on.
    static void SetReducedMotionChoice(int choice);
    static void SetSystemReducedMotion(bool on);
};

}  // namespace rf
