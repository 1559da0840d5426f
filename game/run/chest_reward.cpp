// The chest encounter and its animation's call.
#include "game/run/chest_reward.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/run/game_fight_manager.h"
#include "game/run/ui_merge.h"

namespace rf {

RF_COMPONENT_IMPL(ChestReward)

void ChestReward::Describe(Description<ChestReward>& d) {
    d.Ref("anim", &ChestReward::anim);
    d.Op("NoMoreChest", &ChestReward::NoMoreChest);
}

void ChestReward::OnEnable() {
    EventDispatcher::Instance().RegisterListener(EventID::ChestOff, this, &ChestReward::ChestOff);
}

void ChestReward::OnDisable() {
    if (EventDispatcher* bus = EventDispatcher::Existing())
        bus->RemoveListener(EventID::ChestOff, this, &ChestReward::ChestOff);
}

void ChestReward::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    if (Animator* a = anim.Get()) a->Play("Shake");
}

void ChestReward::ChestOff(const EventParam&) { Invoke("NoMoreChest", kHideDelay); }

void ChestReward::NoMoreChest() { gameObject()->SetActive(false); }

RF_COMPONENT_IMPL(ChestRewardAnim)

void ChestRewardAnim::Describe(Description<ChestRewardAnim>& d) { d.Op("Open", &ChestRewardAnim::Open); }

void ChestRewardAnim::Open() {
    const GameFightManager* gfm = GameFightManager::instance.Get();
    const UIMerge* ui = gfm ? gfm->uiMerge.Get() : nullptr;
    if (SceneObject* panel = ui ? ui->chestReward.Get() : nullptr) panel->SetActive(true);
}

}  // namespace rf
