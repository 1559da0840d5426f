// Game-wide state in one list: every static that lives longer than a scene (a manager's
// instance, a once-per-launch flag, the random generator, the clock offset) registers how it
// goes back to its start-of-launch value, next to where the static is declared. A new game
// session and every test fixture call ResetAll(), so nothing from one session or test is seen
// by the next.
//
// DESIGN: a new static that outlives a scene registers its reset in its owner's .cpp:
//     [[maybe_unused]] const bool kReset = GameWideState::Register("Owner", [] { Owner::x = {}; });
// Nothing else is edited; a test that starts twice sees the reset.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rf {

class GameWideState {
public:
    /// Adds a reset under a name (one per owner). Answers true so it can initialise a static.
    static bool Register(std::string name, std::function<void()> reset);
    /// Runs every registered reset, in registration order.
    static void ResetAll();
    /// The registered owners, in registration order.
    static std::vector<std::string> Names();
};

}  // namespace rf
