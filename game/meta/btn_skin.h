// BtnSkin: one item of the skin shop. It shows whether the item is worn (a checkmark), owned
// (a wear button) or locked (a price of 100 gems, or "Free" with an ad icon when the player
// has fewer), and on a press buys, unlocks by a rewarded ad, or wears it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/core/event_callback.h"
#include "game/meta/skin_type.h"

namespace rf {

// - btns holds the unlock button (child 0) and the wear button (child 1); the unlock button
//   holds the price text (child 0) and the icons (child 1: ad icon 0, gem icon 1). These are
//   found when the item first runs.
// - The look is refreshed every frame and on EventID.UpdateSkin.
// - A press plays sound 1 and always posts EventID.CostumeChange; with fewer than 100 gems a
//   locked item is unlocked and worn only when the rewarded ad completes.
class BtnSkin : public Component {
    RF_COMPONENT(BtnSkin)
public:
    static void Describe(Description<BtnSkin>& d);

    static constexpr double kPrice = 100;
    static constexpr int kPressSound = 1;

    SkinType type = SkinType::Hair;
    int skinId = 0;
    Ref<SceneObject> btns;
    Ref<SceneObject> btnAds;
    Ref<Text> amount;
    Ref<SceneObject> icons;
    Ref<SceneObject> btnSelect;
    Ref<SceneObject> btnCheckmark;

    void ChangeSkin();
    void UpdateSkin(const EventParam& payload);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace rf
