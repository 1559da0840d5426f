// UIBase: the money and gem counters of a screen header, and the development control that
// tops both up and unlocks every weapon for testing.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace rf {

// - The counters are refreshed in the first frame after any change of saved progress, so
//   every way the balances change shows at once.
// - BtnHack works only in a development run (--dev, Application::IsDevMode()); its control is
//   built only then, and a call in a player's run (a stray binding, the driver) does nothing
//   but log.
class UIBase : public Component {
    RF_COMPONENT(UIBase)
public:
    static void Describe(Description<UIBase>& d);

    static constexpr double kHackAmount = 1000000000;
    static constexpr int kHackWeaponCount = 40;

    Ref<Text> txtMoney;
    Ref<Text> txtGem;

    void BtnHack();

    void Update() override;

private:
    uint64_t shownRevision_ = 0;  // the store's revision the texts show
};

}  // namespace rf
