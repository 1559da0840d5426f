// ArmorySlot: one cell of the weapon collection's grid. Its first child is the unlocked look,
// its second the locked look (a black silhouette); which one shows is read once, at start,
// from the saved discovery of its item id.
#pragma once

#include "engine/core/component.h"

namespace rf {

class ArmorySlot : public Component {
    RF_COMPONENT(ArmorySlot)
public:
    static void Describe(Description<ArmorySlot>& d);

    int slotId = 0;

    void Start() override;
};

}  // namespace rf
