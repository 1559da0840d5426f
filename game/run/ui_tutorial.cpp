// The tutorial overlay's steps.
#include "game/run/ui_tutorial.h"

#include "engine/ui/rect_transform.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UITutorial)

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* s = o.Get()) s->SetActive(on);
}
}  // namespace

void UITutorial::Describe(Description<UITutorial>& d) {
    d.Ref("startSlot", &UITutorial::startSlot);
    d.Ref("lockSlot", &UITutorial::lockSlot);
    d.Ref("weaponSlot", &UITutorial::weaponSlot);
    d.Ref("hand", &UITutorial::hand);
    d.Ref("handSecond", &UITutorial::handSecond);
    d.Field("finishFirstStep", &UITutorial::finishFirstStep);
}

void UITutorial::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::FirstStep, &UITutorial::FirstStep);
    EventDispatcherExtension::RegisterListener(this, EventID::FinishFirst, &UITutorial::FinishFirst);
    EventDispatcherExtension::RegisterListener(this, EventID::SecondStep, &UITutorial::SecondStep);
    EventDispatcherExtension::RegisterListener(this, EventID::ThirdStep, &UITutorial::ThirdStep);
}

void UITutorial::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::FirstStep, &UITutorial::FirstStep);
    EventDispatcherExtension::RemoveListener(this, EventID::FinishFirst, &UITutorial::FinishFirst);
    EventDispatcherExtension::RemoveListener(this, EventID::SecondStep, &UITutorial::SecondStep);
    EventDispatcherExtension::RemoveListener(this, EventID::ThirdStep, &UITutorial::ThirdStep);
}

void UITutorial::Start() {
    if (PlayerPrefSave::TutorialShow() == 1 || PlayerPrefSave::LevelCurrent() > 0) gameObject()->SetActive(false);
}

void UITutorial::FirstStep(const EventParam& /*payload*/) {
    if (finishFirstStep) {
        Show(handSecond, true);  // a drag of the arming step ended elsewhere: it points again
        return;
    }
    Show(hand, true);
    Show(lockSlot, true);
}

// While the player drags, his finger is the pointer: a hand still pointing at its slot would
// be a second one. It comes back at the drag's end (FirstStep) unless the step moved on.
void UITutorial::SecondStep(const EventParam& /*payload*/) {
    Show(lockSlot, false);
    Show(hand, false);
    Show(handSecond, false);
}

void UITutorial::FinishFirst(const EventParam& payload) {
    AnalyticManager::LogEventTutorialMerge();
    // The overlay lies over the board and the board's slots share its centre, so a slot's place
    // in the merge area is the hand's place in the overlay. Moved before it shows: its motion
    // starts from where it stands when it first runs.
    const auto* merged = payload.AsObject<Component>();
    const auto* from = merged ? dynamic_cast<const RectTransform*>(merged->transform()) : nullptr;
    SceneObject* second = handSecond.Get();
    if (from && second)
        if (auto* r = dynamic_cast<RectTransform*>(second->transform()))
            r->SetAnchoredPosition(from->AnchoredPosition() + handTip);
    Show(startSlot, true);
    finishFirstStep = true;
    Show(weaponSlot, false);
    Show(hand, false);
    Show(handSecond, true);
}

void UITutorial::ThirdStep(const EventParam& /*payload*/) {
    AnalyticManager::LogEventTutorialUseWeapon();
    gameObject()->SetActive(false);
}

}  // namespace rf
