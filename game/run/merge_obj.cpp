// The merge item's data and merge rule.
#include "game/run/merge_obj.h"

#include "engine/core/log.h"

namespace rf {

RF_COMPONENT_IMPL(MergeObj)

void MergeObj::Describe(Description<MergeObj>& d) {
    d.Ref("parentAfterDrag", &MergeObj::parentAfterDrag);
    d.Field("weaponId", &MergeObj::weaponId);
    d.Field("level", &MergeObj::level);
    d.Field("tier", &MergeObj::tier);
    d.Field("powerStat", &MergeObj::powerStat);
    d.Field("isWeapon", &MergeObj::isWeapon);
    d.Field("ultimate", &MergeObj::ultimate);
    // Shown by name but deliberately not registered for remapping (see the field's comment).
    d.Field("weaponCombination", [](const MergeObj& m) {
        std::vector<std::string> names;
        names.reserve(m.weaponCombination.size());
        for (const auto& t : m.weaponCombination) names.push_back(t ? t->Name() : std::string());
        return names;
    });
}

SceneObject* MergeObj::CombinationWith(const MergeObj& resident) const {
    const int id = resident.weaponId;
    if (id < 0 || id >= static_cast<int>(weaponCombination.size())) {
        Debug::Error(this, "merge item {} has no combination entry for id {}", weaponId, id);
        return nullptr;
    }
    return weaponCombination[static_cast<std::size_t>(id)].Get();
}

int MergeObj::MergedLevel(const MergeObj& resident, const MergeObj& result) const {
    if (weaponId == resident.weaponId && tier == kStackingTier) return level + resident.level;
    return result.level;
}

}  // namespace rf
