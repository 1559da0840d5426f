// UICollection: the weapon collection (armory) screen of the gym: a grid of every merge item id
// and the formula panel that a tap on a cell opens, showing how the weapon is merged, or the
// weapon alone for base-tier and ultimate ids; locked weapons show black with a hint.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/run/combination_list_by_id.h"

namespace rf {

// - ShowFormula / ShowLockFormula fill the panel's places with copies of the item templates,
//   then show the panel; the panel (UIFormula) empties them when it hides.
// - Black is (0, 0, 0, 1). A locked weapon's result is always black; its ingredients are black
//   where their id is not yet discovered.
// - listWeapon must hold a record for every id a cell names; an id without one is logged and
//   opens nothing.
class UICollection : public Component {
    RF_COMPONENT(UICollection)
public:
    static void Describe(Description<UICollection>& d);

    static constexpr const char* kHintBaseTier = N_("??? (Be patience to unlock)");
    static constexpr const char* kHintUltimate = N_("??? (Watch Ads in Fight to unlock)");
    static constexpr const char* kHintRegular = N_("??? (Merge in Fight to unlock)");

    Ref<SceneObject> uiFormula;
    Ref<Transform> slotItem1;
    Ref<Transform> slotItem2;
    Ref<Transform> slotItemFinal;
    Ref<Text> txtTitle;
    Ref<Text> txtInfo;
    std::vector<Ref<SceneObject>> turnOffComponents;
    /// The control over a base-tier weapon shown alone (bound to BaseTierWeapon): shown with the
    /// formula of a base-tier id only.
    Ref<SceneObject> baseTierControl;
    std::vector<CombinationListById> listWeapon;
    /// The id classes: base-tier ids, and the first ultimate id (every id from it on).
    std::vector<int> baseTierIds{3, 4, 11};
    int firstUltimateId = 27;

    void ShowFormula(int id);
    void ShowLockFormula(int id);
    void BaseTierWeapon();
    void BtnBack();

    bool IsSingle(int id) const;
    bool IsBaseTier(int id) const;
    /// The locked hint of an id's class.
    std::string Hint(int id) const;

    void OnEnable() override;

private:
    void Show(int id, bool locked);
    void ShowRegularFormula(int id);
    void SetTurnOff(bool shown);
};

}  // namespace rf
