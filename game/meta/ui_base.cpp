// The header counters and the development top-up.
#include "game/meta/ui_base.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/core/currency_manager.h"
#include "game/core/player_pref_save.h"

namespace rf {

RF_COMPONENT_IMPL(UIBase)

void UIBase::Describe(Description<UIBase>& d) {
    d.Ref("txtMoney", &UIBase::txtMoney);
    d.Ref("txtGem", &UIBase::txtGem);
    // Answered as an unknown operation outside development runs, so the driver and bindings
    // see that it is not there.
    d.Op("BtnHack", 0, [](UIBase& self, const std::vector<Json>&) -> OpResult {
        if (!Application::IsDevMode()) {
            self.BtnHack();  // logs the refusal
            return {false, nullptr, "BtnHack exists only in development runs (--dev)"};
        }
        self.BtnHack();
        return {};
    });
}

void UIBase::Update() {
    // The balances change only through the store: format them again only after it changed.
    if (shownRevision_ == PlayerPrefs::Revision()) return;
    shownRevision_ = PlayerPrefs::Revision();
    if (Text* t = txtMoney.Get()) t->text = CurrencyManager::Convert(PlayerPrefSave::Money());
    if (Text* t = txtGem.Get()) t->text = CurrencyManager::Convert(PlayerPrefSave::Gem());
}

void UIBase::BtnHack() {
    if (!Application::IsDevMode()) {
        Debug::Log("BtnHack ignored: it is a development control and this is not a development run", this);
        return;
    }
    CurrencyManager::OnChangeMoney(kHackAmount);
    CurrencyManager::OnChangeGem(kHackAmount);
    for (int id = 0; id < kHackWeaponCount; ++id) PlayerPrefSave::SetMergeItemById(id);
    Debug::Log("BtnHack: money and gems topped up, every weapon discovered", this);
}

}  // namespace rf
