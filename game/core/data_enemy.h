// One row of the enemy table. form, hp and weapon are read at an enemy level (the front of a
// level's enemy queue); attack and levelRequired are read at the current level number.
// Authored in data/enemies.json.
#pragma once

namespace rf {

struct DataEnemy {
    int form = 1;           // body form, 1-based
    int hp = 1;             // maximum health
    int weapon = 0;         // 0-based index into the enemy's weapon templates
    int attack = 0;         // base damage of the enemy's punches at this level number
    int levelRequired = 1;  // upgrades stop at levelRequired - 1 while playing this level
};

}  // namespace rf
