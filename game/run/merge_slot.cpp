// The board slot: refresh, merge test, drops and merges.
#include "game/run/merge_slot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/core/show_objects.h"
#include "game/meta/audio_manager.h"
#include "game/run/game_fight_manager.h"
#include "game/run/merge_obj.h"

namespace rf {

bool SlotIsEmpty(const Transform& slot) {
    for (int i = 0; i < slot.ChildCount(); ++i)
        if (!slot.GetChild(i)->gameObject()->DestroyPending()) return false;
    return true;
}

Transform* FirstEmptySlot(const Transform* mergeArea) {
    if (!mergeArea) return nullptr;
    for (int i = 0; i < mergeArea->ChildCount(); ++i)
        if (Transform* slot = mergeArea->GetChild(i); SlotIsEmpty(*slot)) return slot;
    return nullptr;
}

void ShowBoard(Transform* mergeDisplay, Transform* mergeArea, Transform* fightinArea, Transform* lockArea, bool board) {
    for (Transform* t : {mergeDisplay, mergeArea, lockArea}) Show(t ? t->gameObject() : nullptr, board);
    Show(fightinArea ? fightinArea->gameObject() : nullptr, !board);
}

RF_COMPONENT_IMPL(MergeSlot)

void MergeSlot::Describe(Description<MergeSlot>& d) {
    d.Ref("txtLevelNo", &MergeSlot::txtLevelNo);
    d.Ref("frame", &MergeSlot::frame);
    d.Ref("txtStat", &MergeSlot::txtStat);
    d.Ref("statBox", &MergeSlot::statBox);
    d.Ref("lockSlot", &MergeSlot::lockSlot);
    d.Ref("mergeVFX", &MergeSlot::mergeVFX);
    d.Op("UpdateSlot", 0, [](MergeSlot& s, const std::vector<Json>&) {
        s.Refresh();
        return OpResult{};
    });
    d.Op("CheckMergeCondition", 0, [](MergeSlot& s, const std::vector<Json>&) {
        s.CheckMergeCondition(EventParam{});
        return OpResult{};
    });
    d.Op("DelayUpdate", &MergeSlot::DelayUpdate);
}

void MergeSlot::Awake() { Refresh(); }

// The first refresh also runs when the slot starts, after items the scene placed have woken.
void MergeSlot::Start() { Refresh(); }

void MergeSlot::OnEnable() {
    EventDispatcher::Instance().RegisterListener(EventID::UpdateSlot, this, &MergeSlot::UpdateSlot);
    EventDispatcher::Instance().RegisterListener(EventID::CheckMergeCondition, this, &MergeSlot::CheckMergeCondition);
}

void MergeSlot::OnDisable() {
    if (EventDispatcher* bus = EventDispatcher::Existing()) {
        bus->RemoveListener(EventID::UpdateSlot, this, &MergeSlot::UpdateSlot);
        bus->RemoveListener(EventID::CheckMergeCondition, this, &MergeSlot::CheckMergeCondition);
    }
}

MergeObj* MergeSlot::Item() const {
    // An item destroyed by a merge stays a child until the end of the frame; the slot already
    // shows what remains (the merge's result at once, an empty frame where the dragged item was).
    Transform* t = transform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        SceneObject* child = t->GetChild(i)->gameObject();
        if (!child->DestroyPending()) return child->GetComponent<MergeObj>();
    }
    return nullptr;
}

void MergeSlot::ShowOnlyFrame(int index) {
    Transform* f = frame.Get();
    if (!f) return;
    ShowOnlyChild(f, index);
}

void MergeSlot::UpdateSlot(const EventParam&) { Refresh(); }

void MergeSlot::Refresh() {
    MergeObj* item = Item();
    Text* level = txtLevelNo.Get();
    if (!item) {
        Show(level ? level->gameObject() : nullptr, false);
        Show(statBox.Get(), false);
        ShowOnlyFrame(0);
    } else {
        Show(level ? level->gameObject() : nullptr, item->isWeapon);
        Show(statBox.Get(), item->isWeapon);
        if (level) level->text = TrFormat("Lvl: {0}", item->level);
        if (Text* stat = txtStat.Get()) stat->text = CurrencyManager::Convert(item->powerStat);
        ShowOnlyFrame(item->tier);
        PlayerPrefSave::SetMergeItemById(item->weaponId);
        // The slot lays its item out in its centre, however it arrived (kept world position).
        if (RectTransform* r = AsRect(item->transform())) r->SetAnchoredPosition({0, 0});
    }
    Show(lockSlot.Get(), false);
}

void MergeSlot::CheckMergeCondition(const EventParam&) {
    MergeObj* resident = Item();
    const GameFightManager* gfm = GameFightManager::instance.Get();
    SceneObject* draggedObj = gfm ? gfm->currentWeapon.Get() : nullptr;
    const MergeObj* dragged = draggedObj ? draggedObj->GetComponent<MergeObj>() : nullptr;
    if (!resident || !dragged) return;
    if (!dragged->CombinationWith(*resident)) Show(lockSlot.Get(), true);
}

void MergeSlot::OnDrop(const PointerEventData& eventData) {
    SceneObject* draggedObj = eventData.pointerDrag.Get();
    MergeObj* dragged = draggedObj ? draggedObj->GetComponent<MergeObj>() : nullptr;
    if (!dragged) return;
    MergeObj* resident = Item();
    if (!resident) {
        dragged->parentAfterDrag = transform();
        EventDispatcherExtension::PostEvent(this, EventID::FirstStep);
        return;
    }
    if (resident == dragged) return;  // cannot happen while the dragged item is lifted; no merge with itself
    Merge(*dragged, *resident);
}

void MergeSlot::Merge(MergeObj& dragged, MergeObj& resident) {
    if (SceneObject* result = dragged.CombinationWith(resident)) {
        PlaySound(kMergeSound);
        SceneObject* made = Instantiate(*result, transform(), true);
        if (auto* n = made->GetComponent<MergeObj>()) {
            if (const auto* t = result->GetComponent<MergeObj>()) n->level = dragged.MergedLevel(resident, *t);
            n->SetPointerHits(true);
        }
        made->transform()->SetAsLastSibling();
        Destroy(dragged.gameObject());
        Destroy(resident.gameObject());
        // The slot the merge happened on: the tutorial's arming hand starts from it.
        EventDispatcherExtension::PostEvent(this, EventID::FinishFirst, EventParam(static_cast<const Object*>(this)));
    } else {
        PlaySound(kNoMergeSound);
        EventDispatcherExtension::PostEvent(this, EventID::FirstStep);
    }
    if (ParticleSystem* fx = mergeVFX.Get()) fx->Play();
    EventDispatcherExtension::PostEvent(this, EventID::UpdateSlot);
    Invoke("DelayUpdate", kSecondRefreshDelay);
}

void MergeSlot::DelayUpdate() { EventDispatcherExtension::PostEvent(this, EventID::UpdateSlot); }

}  // namespace rf
