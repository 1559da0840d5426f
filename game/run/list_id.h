// ListId: the merge item templates in id order. Its order is what the ids mean: before the
// first frame every template's weaponId is set to its place in the list.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class MergeObj;

class ListId : public Component {
    RF_COMPONENT(ListId)
public:
    static void Describe(Description<ListId>& d);

    std::vector<Ref<MergeObj>> mergeObjs;

    void Awake() override;
};

}  // namespace rf
