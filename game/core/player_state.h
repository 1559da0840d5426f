// The state keys of the two player machines (the gym boxer and the run-and-fight boxer).
// The numbers are fixed: the animator, driver and saved data may refer to them.
#pragma once

namespace rf {

enum class PlayerState : int {
    Idle = 0,
    Boxing = 1,
    FullPower = 2,
    Move = 3,
    Merge = 4,
    Fight = 5,
    Win = 6,
    Lose = 7,
};

}  // namespace rf
