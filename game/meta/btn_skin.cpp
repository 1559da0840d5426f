// A shop item's look and its press: buy, unlock by ad, or wear.
#include "game/meta/btn_skin.h"

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/transform.h"
#include "game/core/currency_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/meta/audio_manager.h"
#include "game/meta/noti_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(BtnSkin)

namespace {
constexpr const char* kAdFailed = N_("Oopsie something went wrong");

SceneObject* ChildObject(SceneObject* o, int i) {
    if (!o || i >= o->transform()->ChildCount()) return nullptr;
    return o->transform()->GetChild(i)->gameObject();
}
void Show(SceneObject* o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}
void LogBuy(SkinType type) {
    switch (type) {
        case SkinType::Hair: AnalyticManager::LogEventBuyHair(); break;
        case SkinType::Shirt: AnalyticManager::LogEventBuyShirt(); break;
        case SkinType::Pant: AnalyticManager::LogEventBuyPant(); break;
        case SkinType::Shoe: AnalyticManager::LogEventBuyShoes(); break;
    }
}
}  // namespace

void BtnSkin::Describe(Description<BtnSkin>& d) {
    d.Field("type", &BtnSkin::type).Names({"Hair", "Shirt", "Pant", "Shoe"});
    d.Field("skinId", &BtnSkin::skinId);
    d.Ref("btns", &BtnSkin::btns);
    d.Ref("btnAds", &BtnSkin::btnAds);
    d.Ref("amount", &BtnSkin::amount);
    d.Ref("icons", &BtnSkin::icons);
    d.Ref("btnSelect", &BtnSkin::btnSelect);
    d.Ref("btnCheckmark", &BtnSkin::btnCheckmark);
    d.Op("ChangeSkin", &BtnSkin::ChangeSkin);
    // The unlock and wear buttons are the first two children of `btns`.
    d.NeedsRef("btns");
}

void BtnSkin::Start() {
    btnAds = ChildObject(btns.Get(), 0);
    btnSelect = ChildObject(btns.Get(), 1);
    SceneObject* price = ChildObject(btnAds.Get(), 0);
    amount = price ? price->GetComponent<Text>() : nullptr;
    icons = ChildObject(btnAds.Get(), 1);
    if (!btnAds || !btnSelect || !amount || !icons)
        Debug::Error(this, "a shop item lacks its unlock button, wear button, price text or icons");
}

void BtnSkin::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::UpdateSkin, &BtnSkin::UpdateSkin);
}
void BtnSkin::OnDisable() { EventDispatcherExtension::RemoveListener(this, EventID::UpdateSkin, &BtnSkin::UpdateSkin); }
void BtnSkin::Update() { UpdateSkin(EventParam()); }

void BtnSkin::UpdateSkin(const EventParam& /*payload*/) {
    if (!IsSkinType(type)) return;
    const bool worn = WornSkin(type) == skinId;
    const bool owned = OwnsSkin(type, skinId);
    const bool rich = PlayerPrefSave::Gem() >= kPrice;
    Show(btnCheckmark.Get(), worn);
    Show(btns.Get(), !worn);
    Show(btnAds.Get(), !owned);
    Show(btnSelect.Get(), owned);
    if (Text* t = amount.Get()) {
        std::string want = rich ? std::string("100") : Tr("Free");
        if (t->text != want) t->text = std::move(want);
    }
    Show(ChildObject(icons.Get(), 0), !rich);
    Show(ChildObject(icons.Get(), 1), rich);
}

void BtnSkin::ChangeSkin() {
    PlaySound(kPressSound);
    if (!IsSkinType(type)) {
        Debug::Error(this, "a shop item of an unknown kind cannot be worn");
        return;
    }
    if (!OwnsSkin(type, skinId)) {
        if (PlayerPrefSave::Gem() >= kPrice) {
            LogBuy(type);
            CurrencyManager::OnChangeGem(-kPrice);
        } else {
            const SkinType kind = type;
            const int id = skinId;
            const Ref<BtnSkin> self(this);
            auto complete = [kind, id, self] {
                SetWornSkin(kind, id);
                SetOwnsSkin(kind, id);
                EventDispatcherExtension::PostEvent(self.Get(), EventID::CostumeChange);
                AnalyticManager::LogEventRewardSkin();
            };
            auto fail = [] { NotiManager::Notify(kAdFailed); };
            if (AdManager* ads = AdManager::Instance.Get()) {
                ads->ShowReward(complete, fail, SkinTypeName(type));
            } else {
                Debug::Error(this, "BtnSkin: no ad facade; the skin ad cannot be shown");
                fail();
            }
            EventDispatcherExtension::PostEvent(this, EventID::CostumeChange);
            return;
        }
    }
    SetWornSkin(type, skinId);
    SetOwnsSkin(type, skinId);
    EventDispatcherExtension::PostEvent(this, EventID::CostumeChange);
}

}  // namespace rf
