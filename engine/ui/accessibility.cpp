// The accessibility settings in use.
#include "engine/ui/accessibility.h"

#include <algorithm>
#include <atomic>

namespace rf {
namespace {

// Process-wide settings held in separate atomics, so each one can be read or written from any
// thread without a lock.
std::atomic<float> g_textScale{1.0f};
std::atomic<int> g_motionChoice{-1};
std::atomic<bool> g_systemReduced{false};

}  // namespace

float Accessibility::TextScale() { return g_textScale.load(); }
void Accessibility::SetTextScale(float scale) { g_textScale = std::clamp(scale, 0.5f, 2.0f); }
bool Accessibility::ReducedMotion() {
    const int c = g_motionChoice.load();
    // A stored 0 gives false even while the system flag is true; only -1 lets that flag decide.
    return c < 0 ? g_systemReduced.load() : c > 0;
}
void Accessibility::SetReducedMotionChoice(int choice) { g_motionChoice = std::clamp(choice, -1, 1); }
void Accessibility::SetSystemReducedMotion(bool on) { g_systemReduced = on; }

}  // namespace rf
