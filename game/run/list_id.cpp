// The numbering of the merge item templates.
#include "game/run/list_id.h"

#include "game/run/merge_obj.h"

namespace rf {

RF_COMPONENT_IMPL(ListId)

void ListId::Describe(Description<ListId>& d) {
    // Library templates: counted, never remapped.
    d.Field("mergeObjs", [](const ListId& l) { return static_cast<int>(l.mergeObjs.size()); });
}

void ListId::Awake() {
    for (std::size_t i = 0; i < mergeObjs.size(); ++i)
        if (MergeObj* m = mergeObjs[i].Get()) m->weaponId = static_cast<int>(i);
}

}  // namespace rf
