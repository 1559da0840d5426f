// InGameAdsInit: starts the in-game billboard ad SDK for the scene's main camera, and hands it
// a new camera when the game switches phase.
#pragma once

#include "engine/core/component.h"

namespace rf {

class InGameAdsInit : public Component {
    RF_COMPONENT(InGameAdsInit)
public:
    static void Describe(Description<InGameAdsInit>& d);

    /// The camera component billboards are drawn for; set in the scene.
    Ref<Component> mainCamera;

    void Start() override;
    void OnGamePhaseChange(Component* newCamera);
};

}  // namespace rf
