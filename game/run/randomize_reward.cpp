// The chest reward panel: offers and the pick.
#include "game/run/randomize_reward.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/meta/noti_manager.h"
#include "game/run/merge_obj.h"
#include "game/run/merge_slot.h"
#include "game/services/ad_manager.h"

namespace rf {

RF_COMPONENT_IMPL(RandomizeReward)

void RandomizeReward::Describe(Description<RandomizeReward>& d) {
    d.Ref("itemSlotList", &RandomizeReward::itemSlotList);
    d.Ref("mergeArea", &RandomizeReward::mergeArea);
    d.Ref("txtBoardFull", &RandomizeReward::txtBoardFull);
    d.Ref("btnGoOn", &RandomizeReward::btnGoOn);
    d.Op("BtnChose", &RandomizeReward::BtnChose);
    d.Op("BtnGoOn", &RandomizeReward::BtnGoOn);
}

void RandomizeReward::OnEnable() {
    ShowOffer();
    ShowRoom();
}

void RandomizeReward::Update() { ShowRoom(); }

bool RandomizeReward::BoardCanMerge(const Transform* area) {
    if (!area) return false;
    std::vector<const MergeObj*> items;
    for (int i = 0; i < area->ChildCount(); ++i)
        if (const MergeSlot* slot = area->GetChild(i)->GetComponent<MergeSlot>())
            if (const MergeObj* item = slot->Item()) items.push_back(item);
    for (const MergeObj* dragged : items)
        for (const MergeObj* resident : items)
            if (dragged != resident && dragged->CombinationWith(*resident)) return true;
    return false;
}

void RandomizeReward::ShowRoom() {
    // An item lifted off the board leaves its slot empty until it lands: nothing changes meanwhile.
    if (const Transform* canvas = transform()->Parent())
        for (int i = 0; i < canvas->ChildCount(); ++i)
            if (const MergeObj* m = canvas->GetChild(i)->GetComponent<MergeObj>(); m && m->Lifted()) return;
    const bool room = FirstEmptySlot(mergeArea.Get()) != nullptr;
    const bool merges = !room && BoardCanMerge(mergeArea.Get());
    if (Text* line = txtBoardFull.Get()) {
        if (line->gameObject()->ActiveSelf() == room) line->gameObject()->SetActive(!room);
        const char* says = merges ? N_("Board full: merge two items to make room") : N_("The board is full");
        if (!room && line->text != says) line->text = says;
    }
    if (SceneObject* button = btnGoOn.Get(); button && button->ActiveSelf() != (!room && !merges))
        button->SetActive(!room && !merges);
}

void RandomizeReward::BtnGoOn() {
    if (!gameObject()->ActiveInHierarchy()) return;
    Debug::Log("RandomizeReward: the board is full and nothing on it merges; the run goes on without the chest's item");
    EndRound();
}

SceneObject* RandomizeReward::Offered(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(itemSlotList.size())) return nullptr;
    const Transform* slot = itemSlotList[static_cast<std::size_t>(pos)].Get();
    if (!slot) return nullptr;
    for (int i = slot->ChildCount() - 1; i >= 0; --i)
        if (SceneObject* o = slot->GetChild(i)->gameObject(); !o->DestroyPending()) return o;
    return nullptr;
}

void RandomizeReward::ShowOffer() {
    // Offers of an earlier chest that were not taken go with it.
    for (int k = 0; k < kOffers; ++k)
        while (SceneObject* old = Offered(k)) {
            old->SetActive(false);
            Destroy(old);
        }
    DataManager* dm = DataManager::instance.Get();
    Level* level = dm && !dm->dataLevel.empty() ? &dm->LevelRow(PlayerPrefSave::LevelCurrent()) : nullptr;
    if (!level || level->listReward.empty()) {
        // The content check gives every chest an offer; without one the run goes on empty-handed
        // rather than leaving the player before a panel with nothing to pick.
        Debug::Error("RandomizeReward: the level has no chest offer left; the run resumes");
        gameObject()->SetActive(false);
        EventDispatcherExtension::PostEvent(this, EventID::UpdateLevelDisplay);
        EventDispatcherExtension::PostEvent(this, EventID::ChangeToMoveState);
        EventDispatcherExtension::PostEvent(this, EventID::ChestOff);
        return;
    }
    const RewardPerRound offer = level->listReward.front();
    level->listReward.erase(level->listReward.begin());
    for (int k = 0; k < kOffers && k < static_cast<int>(offer.reward.size()); ++k) {
        Transform* slot =
            k < static_cast<int>(itemSlotList.size()) ? itemSlotList[static_cast<std::size_t>(k)].Get() : nullptr;
        const SceneObject* tmpl = offer.reward[static_cast<std::size_t>(k)].Get();
        if (!slot || !tmpl) continue;
        SceneObject* item = Instantiate(*tmpl, slot, true);
        // The offer shows its item in the middle of its card.
        if (RectTransform* r = AsRect(item->transform())) r->SetAnchoredPosition({0, 0});
        MergeObj* m = item->GetComponent<MergeObj>();
        if (m) m->SetPointerHits(false);
        // The offer's card (the item slot's parent) holds its tier frames beside the slot.
        if (Transform* frames = slot->Parent() ? slot->Parent()->Find("Frames") : nullptr)
            for (int f = 0; f < frames->ChildCount(); ++f)
                frames->GetChild(f)->gameObject()->SetActive(m && f == m->tier);
    }
}

void RandomizeReward::BtnChose(int pos) {
    if (!Offered(pos)) {
        Debug::Error("RandomizeReward: no offer at position {}", pos);
        return;
    }
    if (!FirstEmptySlot(mergeArea.Get())) return;
    if (pos != kAdOffer) {
        Give(pos);
        return;
    }
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        NotiManager::Notify("Oopsie something went wrong");
        return;
    }
    const Ref<RandomizeReward> self(this);
    ads->ShowReward(
        [self, pos] {
            if (RandomizeReward* r = self.Get()) r->Give(pos);
        },
        [] { NotiManager::Notify("Oopsie something went wrong"); }, "Chest Reward");
}

void RandomizeReward::Give(int pos) {
    // The panel may have closed while the ad played (a free pick); the board may have filled.
    if (!gameObject()->ActiveInHierarchy()) return;
    SceneObject* item = Offered(pos);
    Transform* slot = FirstEmptySlot(mergeArea.Get());
    if (!item || !slot) return;
    item->transform()->SetParent(slot, true);
    if (MergeObj* m = item->GetComponent<MergeObj>()) m->SetPointerHits(true);
    EventDispatcherExtension::PostEvent(this, EventID::UpdateSlot);
    EndRound();
}

void RandomizeReward::EndRound() {
    gameObject()->SetActive(false);
    // The chest's round is over as an enemy's is when it falls: the markers move on to the next.
    EventDispatcherExtension::PostEvent(this, EventID::UpdateLevelDisplay);
    EventDispatcherExtension::PostEvent(this, EventID::ChangeToMoveState);
    EventDispatcherExtension::PostEvent(this, EventID::ChestOff);
}

}  // namespace rf
