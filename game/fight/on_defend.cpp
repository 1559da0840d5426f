// OnDefend: the held defend button and its shield.
#include "game/fight/on_defend.h"

#include "engine/anim/animator.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/fight/game_fight_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(OnDefend)

void OnDefend::Describe(Description<OnDefend>& d) {
    d.Field("isPressed", &OnDefend::isPressed);
    d.Ref("shield", &OnDefend::shield);
    d.Ref("player", &OnDefend::player);
    d.Field("currentForm", &OnDefend::currentForm);
    d.Ref("anim", &OnDefend::anim);
    d.Field("checkOnce", &OnDefend::checkOnce);
    d.Op("Press", &OnDefend::Press);
    d.Op("Release", &OnDefend::Release);
}

void OnDefend::Awake() {
    currentForm = fight::PlayerFormIndex(player.Get());
    anim = fight::ChildAnimator(player.Get(), currentForm);
}

void OnDefend::OnPointerDown(const PointerEventData&) { Press(); }
void OnDefend::OnPointerUp(const PointerEventData&) { Release(); }

void OnDefend::Press() {
    if (!isPressed) {
        checkOnce = true;
        if (PlayerPrefSave::TutorialShow() == 0) AnalyticManager::LogEventTutorialDefense();
    }
    isPressed = true;
    if (GameFightManager* registry = GameFightManager::instance.Get()) registry->shielded = true;
}

void OnDefend::Release() {
    if (isPressed) checkOnce = true;
    isPressed = false;
    if (GameFightManager* registry = GameFightManager::instance.Get()) registry->shielded = false;
}

void OnDefend::Update() {
    if (SceneObject* s = shield.Get(); s && s->ActiveSelf() != isPressed) s->SetActive(isPressed);
    if (!checkOnce) return;
    if (Animator* a = anim.Get()) a->SetBool("Shield", isPressed);
    checkOnce = false;
}

}  // namespace rf
