// RandomizeReward: the chest reward panel. Every showing offers the three items of the level's
// next chest entry (taken off the level's list); the first two are free, the third costs a
// rewarded ad. The pick goes onto the first free board slot and the run resumes; with a full
// board a pick does nothing and the panel stays.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class RandomizeReward : public Component {
    RF_COMPONENT(RandomizeReward)
public:
    static void Describe(Description<RandomizeReward>& d);

    static constexpr int kOffers = 3;
    /// The offer that needs a rewarded ad.
    static constexpr int kAdOffer = 2;

    std::vector<Ref<Transform>> itemSlotList;
    Ref<Transform> mergeArea;

    void OnEnable() override;

    /// Bound to the three offer buttons with pos 0, 1 and 2.
    void BtnChose(int pos);

private:
    void ShowOffer();
    void Give(int pos);
    SceneObject* Offered(int pos) const;
};

}  // namespace rf
