// The collection screen's formula panel filling and its way out.
#include "game/run/ui_collection.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/ui/image.h"
#include "game/core/player_pref_save.h"
#include "game/meta/noti_manager.h"
#include "game/run/merge_obj.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UICollection)

namespace {
const Color kBlack{0, 0, 0, 1};

/// A copy of an item template under `parent`, shown in the panel (not dragged).
SceneObject* Place(const Ref<SceneObject>& tmpl, Transform* parent, bool black) {
    const SceneObject* t = tmpl.Get();
    if (!t || !parent) return nullptr;
    SceneObject* copy = Instantiate(*t, parent);
    copy->SetActive(true);
    if (black)
        if (Image* img = copy->GetComponentInChildren<Image>(true)) img->color = kBlack;
    return copy;
}
bool Discovered(const Ref<SceneObject>& tmpl) {
    const SceneObject* t = tmpl.Get();
    const MergeObj* m = t ? t->GetComponent<MergeObj>() : nullptr;
    return m && PlayerPrefSave::HasMergeItemById(m->weaponId);
}
}  // namespace

Json CombinationJson(const CombinationListById& c) {
    return Json{{"title", c.title},
                {"info", c.info},
                {"firstSlot", ToJson(c.firstSlot)},
                {"secondSlot", ToJson(c.secondSlot)},
                {"resultSlot", ToJson(c.resultSlot)}};
}

void UICollection::Describe(Description<UICollection>& d) {
    d.Ref("uiFormula", &UICollection::uiFormula);
    d.Ref("slotItem1", &UICollection::slotItem1);
    d.Ref("slotItem2", &UICollection::slotItem2);
    d.Ref("slotItemFinal", &UICollection::slotItemFinal);
    d.Ref("txtTitle", &UICollection::txtTitle);
    d.Ref("txtInfo", &UICollection::txtInfo);
    d.Field("turnOffComponents", &UICollection::turnOffComponents);
    d.Ref("baseTierControl", &UICollection::baseTierControl);
    // Filled from the collection content when the screen is built; read-only here.
    d.Field("listWeapon", [](const UICollection& u) {
        Json a = Json::array();
        for (const auto& c : u.listWeapon) a.push_back(CombinationJson(c));
        return a;
    });
    d.Field("baseTierIds", &UICollection::baseTierIds);
    d.Field("firstUltimateId", &UICollection::firstUltimateId);
    const auto records = [](const UICollection& u) { return u.listWeapon.size(); };
    d.Op("ShowFormula", &UICollection::ShowFormula).ArgIndex(0, records, "the collection");
    d.Op("ShowLockFormula", &UICollection::ShowLockFormula).ArgIndex(0, records, "the collection");
    d.Op("BaseTierWeapon", &UICollection::BaseTierWeapon);
    d.Op("BtnBack", &UICollection::BtnBack);
    // The screen lays one cell per collection record into its Grid when it is built.
    d.NeedsChild("Grid");
}

void UICollection::OnEnable() { AnalyticManager::LogEventOpenArmory(); }

bool UICollection::IsSingle(int id) const { return id >= firstUltimateId || IsBaseTier(id); }

bool UICollection::IsBaseTier(int id) const {
    return std::find(baseTierIds.begin(), baseTierIds.end(), id) != baseTierIds.end();
}

std::string UICollection::Hint(int id) const {
    if (id >= firstUltimateId) return kHintUltimate;
    if (IsBaseTier(id)) return kHintBaseTier;
    return kHintRegular;
}

void UICollection::ShowFormula(int id) {
    AnalyticManager::LogEventOpenInfoLocked();
    Show(id, false);
}

void UICollection::ShowLockFormula(int id) {
    AnalyticManager::LogEventOpenInfoUnlocked();
    Show(id, true);
}

void UICollection::Show(int id, bool locked) {
    if (id < 0 || id >= static_cast<int>(listWeapon.size())) {
        Debug::Error(this, "the collection has no record for item {} (it holds {})", id, listWeapon.size());
        return;
    }
    const CombinationListById& rec = listWeapon[static_cast<std::size_t>(id)];
    if (Text* t = txtTitle.Get()) t->text = locked ? std::string("???") : Tr(rec.title);
    if (Text* t = txtInfo.Get()) t->text = Tr(locked ? Hint(id) : rec.info);
    if (IsSingle(id)) {
        SetTurnOff(false);
        Place(rec.resultSlot, slotItem2.Get(), locked);
    } else {
        SetTurnOff(true);
        ShowRegularFormula(id);
        Place(rec.resultSlot, slotItemFinal.Get(), locked);
    }
    if (SceneObject* control = baseTierControl.Get()) control->SetActive(IsBaseTier(id));
    if (SceneObject* panel = uiFormula.Get()) panel->SetActive(true);
}

void UICollection::ShowRegularFormula(int id) {
    const CombinationListById& rec = listWeapon[static_cast<std::size_t>(id)];
    for (const auto& t : rec.firstSlot) Place(t, slotItem1.Get(), !Discovered(t));
    for (const auto& t : rec.secondSlot) Place(t, slotItem2.Get(), !Discovered(t));
}

void UICollection::SetTurnOff(bool shown) {
    for (const auto& r : turnOffComponents)
        if (SceneObject* o = r.Get()) o->SetActive(shown);
}

void UICollection::BaseTierWeapon() { NotiManager::Notify("Base tier weapon"); }

void UICollection::BtnBack() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInter({}, {}, "UI collection");
    gameObject()->SetActive(false);
}

}  // namespace rf
