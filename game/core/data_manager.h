// The scene's data manager: the shared balance asset and this scene's own copy of the level
// table. Every table indexed by the current level number goes through LevelIndex(), which is
// the one place that maps a level number past the authored levels back onto them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "game/core/data_game.h"
#include "game/core/data_level.h"

namespace rf {

/// How many of the last authored levels replay, in turn, once the player has won them all.
inline constexpr int kReplayedLevels = 10;

/// The authored row that level number `levelCurrent` plays. Levels past the end replay the last
/// kReplayedLevels authored levels in turn (all of them when fewer exist); the level number
/// shown to the player keeps counting. A negative number (a corrupt store) plays row 0.
int ResolveLevelIndex(int levelCurrent, int authoredLevels);

class DataManager : public Component {
    RF_COMPONENT(DataManager)
public:
    static void Describe(Description<DataManager>& d);

    /// The data manager of the scene created last (no duplicate test: the last one wins).
    static inline Ref<DataManager> instance;

    std::shared_ptr<const DataGame> dataGame;
    std::vector<Level> dataLevel;

    void Awake() override;
    void OnDestroy() override;

    /// Takes the shared asset and a fresh copy of the authored levels, so that the queues this
    /// scene consumes start in full. Called by the scene builder before the scene runs.
    void Load(std::shared_ptr<const DataGame> game, const std::vector<Level>& authoredLevels);

    /// Index into dataLevel (and every other per-level table) for a level number.
    int LevelIndex(int levelCurrent) const;
    /// The level row played at `levelCurrent`; its queues are this scene's to consume.
    Level& LevelRow(int levelCurrent);
    /// The enemy row read at a level number (its attack and levelRequired).
    const DataEnemy& EnemyRowForLevel(int levelCurrent) const;
    /// The highest upgrade level that can be bought while `levelCurrent` is played: the
    /// highest levelRequired − 1 of the levels reached so far (past the end: of every level).
    int UpgradeCap(int levelCurrent) const;
    /// The enemy row of an enemy level (the front of a level's enemyLevel queue).
    const DataEnemy& EnemyRow(int enemyLevel) const;
    const DataUpgrade& UpgradeRow(int upgradeLevel) const;

private:
    const DataGame& Game() const;

    mutable int reportedBadLevel = 0;  // the last negative level number logged
};

}  // namespace rf
