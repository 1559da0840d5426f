// The state keys of an enemy's machine. The numbers are fixed.
#pragma once

namespace rf {

enum class EnemyState : int {
    Idle = 0,
    Merge = 1,
    Boxing = 2,
    Die = 3,
};

}  // namespace rf
