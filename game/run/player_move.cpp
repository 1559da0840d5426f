// PlayerMove: entering and leaving the run, the encounters and the round's new items.
#include "game/run/player_move.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/world/road_spawner.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/core/player_state.h"
#include "game/core/state_manager.h"
#include "game/run/merge_slot.h"

namespace rf {

namespace {
// Where the boxer's health bar sits on his form model.
constexpr Vector3 kHealthBarPosition{0, 4.5f, 0.5f};

std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& r : list) out.push_back(r ? r->Name() : std::string());
    return out;
}
}  // namespace

RF_COMPONENT_IMPL(PlayerMove)

void PlayerMove::Describe(Description<PlayerMove>& d) {
    d.Ref("pfsm", &PlayerMove::pfsm);
    d.Ref("encounterSpawner", &PlayerMove::encounterSpawner);
    d.Field("speed", &PlayerMove::speed);
    d.Ref("weaponSlot", &PlayerMove::weaponSlot);
    d.Ref("road", &PlayerMove::road);
    d.Ref("mergeDisplay", &PlayerMove::mergeDisplay);
    d.Ref("mergeArea", &PlayerMove::mergeArea);
    d.Ref("fightinArea", &PlayerMove::fightinArea);
    d.Ref("lockArea", &PlayerMove::lockArea);
    d.Ref("healthBar", &PlayerMove::healthBar);
    d.Field("spawner", [](const PlayerMove& m) {
        const Level* l = m.LevelRow();
        return l ? Names(l->dataSpawn) : std::vector<std::string>();
    });
    d.Field("spawnerCounter", &PlayerMove::spawnerCounter);
    d.Field("materialPerRound", [](const PlayerMove& m) {
        const Level* l = m.LevelRow();
        return l ? l->materialPerRound : std::vector<int>();
    });
    d.Field("dataItem", [](const PlayerMove& m) {
        const Level* l = m.LevelRow();
        return l ? Names(l->dataItem) : std::vector<std::string>();
    });
    d.Field("currentForm", &PlayerMove::currentForm);
    d.Ref("anim", &PlayerMove::anim);
    d.Field("firstTime", &PlayerMove::firstTime);
    d.Op("SpawnerTimer", &PlayerMove::SpawnerTimer);
    d.Op("SpawnEncounter", &PlayerMove::SpawnEncounter);
    d.Op("MergeItemUpdate", &PlayerMove::MergeItemUpdate);
    d.Op("KeepMovingForward", &PlayerMove::KeepMovingForward);
    d.Op("ChangeToMoveState", 0, [](PlayerMove& m, const std::vector<Json>&) {
        m.ChangeToMoveState(EventParam{});
        return OpResult{};
    });
}

void PlayerMove::Awake() {
    if (!pfsm) pfsm = GetComponent<StateManager<PlayerState>>();
    TakeLevelData();
}

void PlayerMove::TakeLevelData() {
    if (data_) return;
    DataManager* dm = DataManager::instance.Get();
    if (!dm || dm->dataLevel.empty()) return;
    data_ = dm;
    levelIndex_ = dm->LevelIndex(PlayerPrefSave::LevelCurrent());
}

Level* PlayerMove::LevelRow() const {
    DataManager* dm = data_.Get();
    if (!dm || levelIndex_ < 0 || levelIndex_ >= static_cast<int>(dm->dataLevel.size())) return nullptr;
    return &dm->dataLevel[static_cast<std::size_t>(levelIndex_)];
}

void PlayerMove::OnEnable() {
    EventDispatcher::Instance().RegisterListener(EventID::ChangeToMoveState, this, &PlayerMove::ChangeToMoveState);
}

void PlayerMove::OnDisable() {
    if (EventDispatcher* bus = EventDispatcher::Existing())
        bus->RemoveListener(EventID::ChangeToMoveState, this, &PlayerMove::ChangeToMoveState);
}

void PlayerMove::ChangeToMoveState(const EventParam&) {
    if (StateManager<PlayerState>* m = pfsm.Get()) m->TransitionToState(PlayerState::Move, 0);
}

void PlayerMove::SpawnerTimer() {
    TakeLevelData();
    ShowBoard(mergeDisplay.Get(), mergeArea.Get(), fightinArea.Get(), lockArea.Get(), true);
    Invoke("SpawnEncounter", kSpawnDelay);
    EventDispatcherExtension::PostEvent(this, EventID::Disarm);
    SetUpModelOnce();
    if (Animator* a = anim.Get()) a->Play("Run");
    if (RoadSpawner* r = road.Get()) r->movingSpeed = kRoadSpeed;
}

void PlayerMove::SetUpModelOnce() {
    if (firstTime) return;
    firstTime = true;
    Transform* root = transform();
    const int count = root->ChildCount();
    if (count == 0) {
        Debug::Error(this, "PlayerMove: the boxer has no form models");
        return;
    }
    const DataManager* dm = data_.Get();
    const int form = dm ? dm->UpgradeRow(PlayerPrefSave::HpLevel()).form : 1;
    currentForm = std::clamp(form - 1, 0, count - 1);
    Transform* model = root->GetChild(currentForm);
    anim = model->GetComponent<Animator>();
    for (int i = 0; i < count; ++i) root->GetChild(i)->gameObject()->SetActive(i == currentForm);
    if (const SceneObject* bar = healthBar.Get()) {
        SceneObject* made = Instantiate(*bar, model, true);
        made->transform()->SetLocalPosition(kHealthBarPosition);
        made->transform()->SetLocalRotation(Quaternion(1, 0, 0, 0));
    }
}

void PlayerMove::KeepMovingForward() {
    Transform* t = transform();
    t->SetLocalPosition(t->LocalPosition() + t->LocalRotation() * Vector3(0, 0, speed * Time::DeltaTime()));
}

void PlayerMove::Encounter(Collider& other) {
    SceneObject* o = other.gameObject();
    const bool chest = o->CompareTag("Chest");
    if (!chest && !o->CompareTag("Enemy")) return;
    if (chest)
        if (SceneObject* slot = weaponSlot.Get()) slot->SetActive(false);
    if (StateManager<PlayerState>* m = pfsm.Get()) m->TransitionToState(PlayerState::Merge, 0);
}

void PlayerMove::SpawnEncounter() {
    Level* level = LevelRow();
    const int count = level ? static_cast<int>(level->dataSpawn.size()) : 0;
    if (spawnerCounter >= count) {
        if (StateManager<PlayerState>* m = pfsm.Get()) m->TransitionToState(PlayerState::Win, 0);
        return;
    }
    const SceneObject* tmpl = level->dataSpawn[static_cast<std::size_t>(spawnerCounter)].Get();
    const Transform* at = encounterSpawner.Get();
    if (!tmpl || !at) {
        Debug::Error(this, "PlayerMove: no encounter template or spawn point; the round is skipped");
        return;
    }
    Instantiate(*tmpl, at->Position(), tmpl->transform()->LocalRotation());
}

void PlayerMove::MergeItemUpdate() {
    Level* level = LevelRow();
    if (!level || level->enemyLevel.empty()) return;
    const int round = spawnerCounter;
    const bool hasCount = round >= 0 && round < static_cast<int>(level->materialPerRound.size());
    const int wanted = hasCount ? level->materialPerRound[static_cast<std::size_t>(round)] : 0;
    int placed = 0;
    bool shortOfItems = !hasCount;
    if (Transform* area = mergeArea.Get()) {
        for (int i = 0; i < area->ChildCount() && placed < wanted; ++i) {
            Transform* slot = area->GetChild(i);
            if (!SlotIsEmpty(*slot)) continue;
            if (level->dataItem.empty()) {
                shortOfItems = true;
                break;
            }
            const Ref<SceneObject> next = level->dataItem.front();
            level->dataItem.erase(level->dataItem.begin());
            if (const SceneObject* tmpl = next.Get()) Instantiate(*tmpl, slot, true);
            ++placed;
        }
    }
    // The content check rejects such levels; a level that still runs short lays out what it
    // has and plays on.
    if (shortOfItems && !reportedShortData_) {
        reportedShortData_ = true;
        Debug::Error(
            "PlayerMove: level {} has no items left to lay out in round {} (materialPerRound or dataItem too short)",
            levelIndex_, round);
    }
    EventDispatcherExtension::PostEvent(this, EventID::UpdateSlot);
    ++spawnerCounter;
}

}  // namespace rf
