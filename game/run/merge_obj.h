// MergeObj: a merge item on the board: its identity, tier, level, power and combination table,
// and its half of the drag and drop (press, release, drag start, step and end). The other half,
// the drop, belongs to the board slot (MergeSlot) and the weapon slot (WeaponSlot).
//
// Rules of the handlers (each does nothing outside the scene with build index 2):
// - Press and release scale the item (1.5 while held) and play the press sound, in the merge
//   state only.
// - A drag started in the merge state lifts the item onto the canvas root, above everything,
//   follows the pointer and returns the item to `parentAfterDrag` when it ends. A drag started
//   in any other state leaves the item in its slot from start to end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"
#include "game/core/player_state.h"
#include "game/core/state_manager.h"

namespace rf {

class Image;

class MergeObj : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
    RF_COMPONENT(MergeObj)
public:
    static void Describe(Description<MergeObj>& d);

    /// Tier whose same-id merges add up the two levels.
    static constexpr int kStackingTier = 5;
    /// The scene whose items answer the pointer.
    static constexpr int kRunSceneIndex = 2;
    static constexpr float kPressedScale = 1.5f;
    static constexpr int kPressSound = 5;

    Ref<StateManager<PlayerState>> pfsm;
    Ref<Image> image;
    Ref<Transform> parentAfterDrag;
    int weaponId = 0;
    int level = 1;
    int tier = 0;
    float powerStat = 0;
    bool isWeapon = true;
    bool ultimate = false;
    /// Indexed by the other item's weaponId: the template made by dropping this item on that
    /// one, or empty. These always name library templates (an item may name its own template),
    /// so copying an item keeps them as they are instead of remapping them to the copy.
    std::vector<Ref<SceneObject>> weaponCombination;

    void Awake() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

    /// The template made by dropping this item on `resident`, or null when they do not merge.
    /// Only this item's table is consulted, so merges can work in one direction only.
    SceneObject* CombinationWith(const MergeObj& resident) const;
    /// The level of the item a merge makes from this item dropped on `resident`: the sum of the
    /// two levels for two top-tier items of the same id, else the result template's own level.
    int MergedLevel(const MergeObj& resident, const MergeObj& result) const;
    /// Switches the icon's pointer hits on or off.
    void SetPointerHits(bool on);
    /// True while a drag that began in the merge state is running.
    bool Lifted() const { return lifted_; }

private:
    bool InRunScene() const;
    bool InMergeState() const;

    bool lifted_ = false;
};

}  // namespace rf
