// CombinationListById: what the weapon collection knows of one merge item id: its name, its
// description and the formulas that make it (first ingredient i + second ingredient i).
#pragma once

#include <string>
#include <vector>

#include "engine/core/description.h"
#include "engine/core/scene_object.h"

namespace rf {

struct CombinationListById {
    std::string title;
    std::string info;
    /// Merge item templates; firstSlot[i] with secondSlot[i] is formula i (equal lengths).
    std::vector<Ref<SceneObject>> firstSlot;
    std::vector<Ref<SceneObject>> secondSlot;
    Ref<SceneObject> resultSlot;
};

/// What inspect shows of a record.
Json CombinationJson(const CombinationListById& c);

}  // namespace rf
