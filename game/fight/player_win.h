// PlayerWin: the boxer's win at the end of a level. Entering the win state opens the win panel,
// stands the boxer's form idle and stops the road. Driven by PlayerWinState.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Animator;
class RoadSpawner;

class PlayerWin : public Component {
    RF_COMPONENT(PlayerWin)
public:
    static void Describe(Description<PlayerWin>& d);

    Ref<SceneObject> uiWin;
    int currentForm = 0;
    Ref<Animator> anim;
    Ref<RoadSpawner> road;

    void PopupWin();
};

}  // namespace rf
