// A merge item on the board: its identity, tier, level, power and its combination table.
// The drag-and-drop behaviour lives with the merge board; this holds the item's data and the
// merge rule that belongs to the item itself.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class MergeObj : public Component {
    RF_COMPONENT(MergeObj)
public:
    static void Describe(Description<MergeObj>& d);

    /// Tier whose same-id merges add up the two levels.
    static constexpr int kStackingTier = 5;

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

    /// The template made by dropping this item on `resident`, or null when they do not merge.
    /// Only this item's table is consulted, so merges can work in one direction only.
    SceneObject* CombinationWith(const MergeObj& resident) const;
    /// The level of the item a merge makes from this item dropped on `resident`: the sum of the
    /// two levels for two top-tier items of the same id, else the result template's own level.
    int MergedLevel(const MergeObj& resident, const MergeObj& result) const;
};

}  // namespace rf
