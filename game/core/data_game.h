// The shared, read-only balance asset: the upgrade table and the enemy table. Loaded once from
// data/ and shared by every scene's DataManager for the whole run of the app.
#pragma once

#include <vector>

#include "game/core/data_enemy.h"
#include "game/core/data_upgrade.h"

namespace rf {

class DataGame {
public:
    std::vector<::rf::DataUpgrade> DataUpgrade;
    std::vector<::rf::DataEnemy> DataEnemy;

    // The checked reads. The loader guarantees every index the game reaches; an index outside
    // the table anyway (a corrupt saved level) is logged and answered with the nearest row.
    const ::rf::DataUpgrade& UpgradeRow(int level) const;
    const ::rf::DataEnemy& EnemyRow(int row) const;
};

}  // namespace rf
