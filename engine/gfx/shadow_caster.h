// ShadowCaster: marks an object that casts a soft round shadow on whatever lies below it; the
// front-end's renderer draws one blob for the object and everything under it. Objects that
// an Animator moves as one piece cast one too without it (the outermost such object).
#pragma once

#include "engine/core/component.h"

namespace rf {

class ShadowCaster : public Component {
    RF_COMPONENT(ShadowCaster)
public:
    static void Describe(Description<ShadowCaster>& d);

    /// The blob stays under the object's origin (a figure on its feet, while its arms reach
    /// out) and spans its narrower side; off: centred under its bounds, spanning the wider side.
    bool standing = true;
};

}  // namespace rf
