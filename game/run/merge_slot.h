// MergeSlot: one slot of the merge board. It holds at most one item (its only child), shows
// that item's tier frame, level and power, shows its lock while a dragged item cannot merge
// with its item, and takes drops: onto an empty slot the item moves, onto an occupied one the
// two merge when the dragged item's own table names a result.
//
// - The frame, labels and lock are objects elsewhere on the board (the slot itself has no
//   children but its item), so "a slot without children" always means "an empty slot".
// - Every refresh of an occupied slot records its item's id as discovered.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"

namespace rf {

class EventParam;
class MergeObj;
class ParticleSystem;
class Text;

class MergeSlot : public Component, public IDropHandler {
    RF_COMPONENT(MergeSlot)
public:
    static void Describe(Description<MergeSlot>& d);

    static constexpr int kMergeSound = 4;
    static constexpr int kNoMergeSound = 11;
    /// Delay of the second refresh after a drop: the items a merge destroyed are gone by then.
    static constexpr float kSecondRefreshDelay = 0.03f;

    Ref<Text> txtLevelNo;
    Ref<Transform> frame;
    Ref<Text> txtStat;
    Ref<SceneObject> statBox;
    Ref<SceneObject> lockSlot;
    Ref<ParticleSystem> mergeVFX;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDrop(const PointerEventData& eventData) override;

    void UpdateSlot(const EventParam& param);
    void CheckMergeCondition(const EventParam& param);
    void DelayUpdate();

    /// The slot's item, or null for an empty slot.
    MergeObj* Item() const;
    /// Shows the slot as it is now (what UpdateSlot does for every slot).
    void Refresh();

private:
    void ShowOnlyFrame(int index);
    void Merge(MergeObj& dragged, MergeObj& resident);
};

/// True when a board slot holds no item (children on their way out at the end of the frame do
/// not count). Every "first empty slot" of the run, the booster and the chest asks this.
bool SlotIsEmpty(const Transform& slot);
/// The first empty child of the board's slot container, in board order, or null.
Transform* FirstEmptySlot(const Transform* mergeArea);
/// The board's four panels: with `board` the board, its slots and their overlays shown and the
/// fight controls hidden (running, and on the board); without, the reverse (fighting).
void ShowBoard(Transform* mergeDisplay, Transform* mergeArea, Transform* fightinArea, Transform* lockArea, bool board);

}  // namespace rf
