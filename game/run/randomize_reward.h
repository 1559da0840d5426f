// RandomizeReward: the chest reward panel. Every showing offers the three items of the level's
// next chest entry (taken off the level's list); the first two are free, the third costs a
// rewarded ad. The pick goes onto the first free board slot and the run resumes; with a full
// board a pick does nothing and the panel stays. A full board is never a dead end: the board
// takes drags under the panel, so when two of its items merge the panel asks the player to make
// room and still choose; when nothing on it merges (and a healing item cannot be used in a
// chest round) the panel says so and offers a button that goes on without the chest's item.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Text;

class RandomizeReward : public Component {
    RF_COMPONENT(RandomizeReward)
public:
    static void Describe(Description<RandomizeReward>& d);

    static constexpr int kOffers = 3;
    /// The offer that needs a rewarded ad.
    static constexpr int kAdOffer = 2;

    std::vector<Ref<Transform>> itemSlotList;
    Ref<Transform> mergeArea;
    /// The line shown when the board is full, and the way on when nothing on it merges.
    Ref<Text> txtBoardFull;
    Ref<SceneObject> btnGoOn;

    void OnEnable() override;
    void Update() override;

    /// Bound to the three offer buttons with pos 0, 1 and 2.
    void BtnChose(int pos);
    /// Bound to the way-on button: the panel closes and the run goes on without an item.
    void BtnGoOn();
    /// True when some item on the board merges onto another one there.
    static bool BoardCanMerge(const Transform* mergeArea);

private:
    void ShowOffer();
    void Give(int pos);
    void ShowRoom();
    void EndRound();
    SceneObject* Offered(int pos) const;
};

}  // namespace rf
