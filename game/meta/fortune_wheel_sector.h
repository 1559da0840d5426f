// One sector of the lucky wheel and the kinds of prize a sector stands for. Sectors are plain
// records edited in the wheel's scene file: a label, the prize, its weight in the draw and the
// actions run when the wheel stops on it.
#pragma once

#include <string>

#include "engine/core/description.h"
#include "engine/core/scene_object.h"
#include "engine/ui/action_list.h"

namespace rf {

enum class TypeRewardSpin : int { Gem = 0, Gold = 1 };

struct FortuneWheelSector {
    TypeRewardSpin typeRewardSpin = TypeRewardSpin::Gem;
    /// The label showing the prize (an object with a Text), or none.
    Ref<SceneObject> ValueTextObject;
    float RewardValue = 100;
    /// Weight in the draw; the weights need not add up to anything in particular.
    float Probability = 100;
    ActionList RewardCallback;
};

/// A sector in a file: {"typeRewardSpin": "Gold", "ValueTextObject": path, "RewardValue": 500,
/// "Probability": 50, "RewardCallback": [actions]}; every key may be left out.
template <>
struct FieldFromJson<FortuneWheelSector> {
    static std::string Read(const Json& j, FortuneWheelSector& out, const FieldContext& ctx);
};

/// What inspect shows of a sector.
Json SectorJson(const FortuneWheelSector& s);

template <>
struct RefVisit<FortuneWheelSector> {
    static constexpr bool has = true;
    static void Visit(FortuneWheelSector& s, const std::function<void(RefBase&)>& f) {
        f(s.ValueTextObject);
        RefVisit<ActionList>::Visit(s.RewardCallback, f);
    }
};

}  // namespace rf
