// PlayerMove: the run along the road, the boxer's Move state. Entering the run shows the board,
// sets the road going, and 0.05 s later creates the round's encounter ahead of the boxer (or
// wins the level when none is left); touching an enemy or a chest stops the run; leaving the
// run lays the round's new items onto the first empty board slots.
// Driven by PlayerMoveState on the boxer's root object; the level's lists are the scene's own
// level row (DataManager), consumed in place.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/data_level.h"
#include "game/core/player_state.h"
#include "game/core/state_manager.h"

namespace rf {

class Animator;
class Collider;
class DataManager;
class EventParam;
class RoadSpawner;

class PlayerMove : public Component {
    RF_COMPONENT(PlayerMove)
public:
    static void Describe(Description<PlayerMove>& d);

    /// The road's speed while running; the merge and win states set it to 0.
    static constexpr float kRoadSpeed = 10;
    static constexpr float kSpawnDelay = 0.05f;

    Ref<StateManager<PlayerState>> pfsm;
    Ref<Transform> encounterSpawner;
    float speed = 10;
    Ref<SceneObject> weaponSlot;
    Ref<RoadSpawner> road;
    Ref<Transform> mergeDisplay;
    Ref<Transform> mergeArea;
    Ref<Transform> fightinArea;
    Ref<Transform> lockArea;
    Ref<SceneObject> healthBar;
    int spawnerCounter = 0;
    int currentForm = 0;
    Ref<Animator> anim;
    bool firstTime = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ChangeToMoveState(const EventParam& obj);
    void SpawnerTimer();
    void KeepMovingForward();
    void Encounter(Collider& other);
    void SpawnEncounter();
    void MergeItemUpdate();

    /// The level row this scene plays (its lists are the run's spawner, materialPerRound and
    /// dataItem), or null when the scene has no level data.
    Level* LevelRow() const;

private:
    void TakeLevelData();
    void SetUpModelOnce();

    Ref<DataManager> data_;
    int levelIndex_ = -1;
    bool reportedShortData_ = false;
};

}  // namespace rf
