// UIShop: the skin shop screen, one page per outfit kind behind its tab. The first time it runs
// it marks the worn item of every kind as owned, so item 0 of each kind is owned from then on.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

// - tabList[i] is the marker of tab i, shown while tab i is NOT the open one (it reads as the
//   unselected tab face); tabContent[i] is the page, shown only while tab i is open.
// - Each showing logs the shop's analytics event and opens tab 0.
class UIShop : public Component {
    RF_COMPONENT(UIShop)
public:
    static void Describe(Description<UIShop>& d);

    std::vector<Ref<SceneObject>> tabList;
    std::vector<Ref<SceneObject>> tabContent;

    void TabChange(int tabNo);
    /// Hides the screen (its back button).
    void BtnBack();

    void OnEnable() override;
    void Start() override;
};

}  // namespace rf
