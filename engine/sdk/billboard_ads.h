// The in-game billboard ad SDK stand-in: billboards in the 3D world are drawn for one main
// camera. The stand-in keeps the camera and the initialised flag and logs both steps, so a
// run's log shows when the SDK was set up and for which camera.
#pragma once

#include "engine/core/component.h"

namespace rf {

class BillboardAds {
public:
    /// The camera billboards are rendered for (a camera component; null clears it).
    void SetMainCamera(Ref<Component> camera);
    /// Starts the SDK once; later calls only log that it is already running.
    void Initialize();

    Ref<Component> MainCamera() const { return mainCamera_; }
    bool IsInitialized() const { return initialized_; }

private:
    Ref<Component> mainCamera_;
    bool initialized_ = false;
};

}  // namespace rf
