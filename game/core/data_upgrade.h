// One row of the upgrade table: the values of health level n, attack level n and income level
// n together (each upgrade indexes the same table with its own level). Authored in
// data/upgrades.json; nothing in the game writes it.
#pragma once

namespace rf {

struct DataUpgrade {
    int form = 1;          // body form, 1-based (read at HpLevel)
    int hp = 20;           // maximum health at this health level
    int hpPrice = 0;       // price of the next health upgrade
    int weapon = 0;        // kept for the table layout; the game does not read it
    int attack = 2;        // punch damage at this attack level
    int attackPrice = 0;   // price of the next attack upgrade
    int model = 1;         // punching bag model, 1-based (read at IncomeLevel)
    float income = 10.0f;  // money per punch at this income level
    int incomePrice = 0;   // price of the next income upgrade
};

}  // namespace rf
