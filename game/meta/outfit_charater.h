// OutfitCharater: dresses the character it sits on in one hair, shirt, pants and shoes piece,
// stitched from clothing templates onto the character's bones. The player's character follows
// the saved choice and every later change; any other character dresses at random.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/event_callback.h"
#include "game/meta/stitcher.h"

namespace rf {

// - When enabled: listens to EventID.CostumeChange (once per component: the listening ends with
//   the scene's event bus, not on disable, so a character switched off and on again still
//   follows changes, without hearing each one twice), then dresses.
// - SetCostume destroys the current pieces and stitches the given ids in the order hair,
//   shirt, pants, shoes. An id outside a kind's list leaves that kind undressed and is logged.
class OutfitCharater : public Component {
    RF_COMPONENT(OutfitCharater)
public:
    static void Describe(Description<OutfitCharater>& d);

    std::vector<Ref<SceneObject>> hairList;
    std::vector<Ref<SceneObject>> shirtList;
    std::vector<Ref<SceneObject>> pantList;
    std::vector<Ref<SceneObject>> shoeList;
    Stitcher stitch;
    Ref<SceneObject> currentHair;
    Ref<SceneObject> currentShirt;
    Ref<SceneObject> currentPant;
    Ref<SceneObject> currentShoe;
    bool isPlayer = false;

    void CostumeChange(const EventParam& payload);
    void EnemyCostume();
    void SetCostume(int idHair, int idShirt, int idPant, int idShoe);

    void OnEnable() override;

private:
    bool listening_ = false;
};

}  // namespace rf
