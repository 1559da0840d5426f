// Checked row reads of the shared balance tables.
#include "game/core/data_game.h"

#include "engine/core/log.h"

namespace rf {

namespace {

template <class Row>
const Row& ClampedRow(const std::vector<Row>& rows, int index, const char* table) {
    static const Row fallback{};
    if (rows.empty()) {
        Debug::Error("{} table is empty; using default values", table);
        return fallback;
    }
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        const int clamped = index < 0 ? 0 : static_cast<int>(rows.size()) - 1;
        Debug::Error("{} row {} does not exist ({} rows); using row {}", table, index, rows.size(), clamped);
        return rows[clamped];
    }
    return rows[index];
}

}  // namespace

const ::rf::DataUpgrade& DataGame::UpgradeRow(int level) const { return ClampedRow(DataUpgrade, level, "upgrade"); }

const ::rf::DataEnemy& DataGame::EnemyRow(int row) const { return ClampedRow(DataEnemy, row, "enemy"); }

}  // namespace rf
