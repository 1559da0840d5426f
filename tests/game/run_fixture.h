// The run tests' set-up: the game session of the gym tests, with scene 2 loaded at a chosen
// level whose row the test may reshape before the first frame, a board to fill by hand, a
// pointer that drags through the UI's event system, and the events the fight would post to
// end a round (the fight itself is not part of these tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/road_spawner.h"
#include "game/content/game_content.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/meta/audio_manager.h"
#include "game/run/merge_obj.h"
#include "game/run/merge_slot.h"
#include "game/run/player_move.h"
#include "game/run/ui_merge.h"
#include "game/run/weapon_slot.h"
#include "tests/game/gym_fixture.h"

namespace rf::runtest {

using gymtest::kDt;
using gymtest::kFps;

inline constexpr const char* kArea = "Canvas/Hud/MergeDisplay/MergeArea/";
inline constexpr const char* kWeaponSlotPath = "Canvas/Hud/MergeDisplay/WeaponSlot";

class RunFixture : public gymtest::GymFixture {
protected:
    /// Scene 2 at level number `level`; `shape` may change the level row before the first frame.
    void EnterRun(int level = 0, const std::function<void(Level&)>& shape = {}) {
        PlayerPrefSave::SetTutorialShow(1);
        PlayerPrefSave::SetLevelCurrent(level);
        Frames(1);
        Engine().LoadSceneNow(2);
        if (shape) shape(Row());
        Frames(1);
    }

    Level& Row() { return DataManager::instance->LevelRow(PlayerPrefSave::LevelCurrent()); }
    TemplateLibrary& Lib() { return GameContent::Current()->Templates(); }
    Ref<SceneObject> Item(int id) { return Lib().Item(id); }
    Ref<SceneObject> Encounter(EncounterKind k) { return Lib().Encounter(k); }

    PlayerFightStateManager* Machine() { return Find("Player")->GetComponent<PlayerFightStateManager>(); }
    PlayerState State() { return static_cast<PlayerState>(Machine()->CurrentKey()); }
    PlayerMove* Move() { return Find("Player")->GetComponent<PlayerMove>(); }
    UIMerge* Ui() { return Find("Canvas/Hud")->GetComponent<UIMerge>(); }

    SceneObject* SlotObj(int k) { return Find(kArea + ("Slot" + std::to_string(k))); }
    MergeSlot* Slot(int k) { return SlotObj(k)->GetComponent<MergeSlot>(); }
    MergeObj* ItemIn(int k) { return Slot(k)->Item(); }
    int IdIn(int k) {
        MergeObj* m = ItemIn(k);
        return m ? m->weaponId : -1;
    }
    int SlotCount() { return Find("Canvas/Hud/MergeDisplay/MergeArea")->transform()->ChildCount(); }
    /// Puts a copy of item `id` into slot k, as the run would, and refreshes the board.
    MergeObj* Put(int id, int k, int level = -1) {
        SceneObject* o = Instantiate(*Item(id), SlotObj(k)->transform(), true);
        auto* m = o->GetComponent<MergeObj>();
        if (level >= 0) m->level = level;
        EventDispatcher::Instance().PostEvent(EventID::UpdateSlot, EventParam{});
        return m;
    }
    void FillBoard(int id) {
        for (int k = 0; k < SlotCount(); ++k)
            if (!ItemIn(k)) Put(id, k);
    }

    /// Runs until the boxer touches the round's encounter (false if he never does).
    bool RunToEncounter() {
        return RunUntil([&] { return State() == PlayerState::Merge; }, kFps * 10);
    }
    /// Ends an enemy round as the fight does: the enemy leaves the queue and the road, the
    /// markers move on and the run resumes.
    void WinEnemyRound() {
        if (!Row().enemyLevel.empty()) Row().enemyLevel.erase(Row().enemyLevel.begin());
        if (SceneObject* e = SceneObject::FindWithTag("Enemy")) Destroy(e);
        EventDispatcher::Instance().PostEvent(EventID::UpdateLevelDisplay, EventParam{});
        EventDispatcher::Instance().PostEvent(EventID::ChangeToMoveState, EventParam{});
        Frames(1);
    }

    // ---- the pointer -------------------------------------------------------------------------
    Vector2 Px(SceneObject* o) { return AsRect(o->transform())->ScreenRect().Center(); }
    void PointerFrame(Vector2 px, bool down) {
        Input::SetPointer(px, down);
        Frames(1);
    }
    /// Presses on `from` and moves to `to` in steps, still held.
    void DragTo(SceneObject* from, SceneObject* to, int steps = 8) {
        const Vector2 a = Px(from), b = Px(to);
        PointerFrame(a, true);
        for (int i = 1; i <= steps; ++i) PointerFrame(a + (b - a) * (static_cast<float>(i) / steps), true);
    }
    void Release() { PointerFrame(Input::MousePosition(), false); }
    void Drag(SceneObject* from, SceneObject* to) {
        DragTo(from, to);
        Release();
    }
    void DragSlot(int from, SceneObject* to) { Drag(ItemIn(from)->gameObject(), to); }

    // ---- what was heard ------------------------------------------------------------------------
    uint64_t SoundMark() { return AudioSystem::Get().Recorder()->NextSeq(); }
    /// The effect indexes played since `mark`.
    std::vector<int> SoundsSince(uint64_t mark) {
        std::vector<int> out;
        const auto& clips = AudioManager::Instance->audioClips;
        for (const auto& s : AudioSystem::Get().Recorder()->PlayedSince(mark))
            for (std::size_t i = 0; i < clips.size(); ++i)
                if (clips[i] == s.clip) {
                    out.push_back(static_cast<int>(i));
                    break;
                }
        return out;
    }
    /// Counts posts of one event from now on.
    int* CountEvent(EventID id) {
        counters_.push_back(std::make_unique<int>(0));
        int* n = counters_.back().get();
        EventDispatcher::Instance().RegisterListener(id,
                                                     EventCallback::Lambda(nullptr, [n](const EventParam&) { ++*n; }));
        return n;
    }

private:
    std::vector<std::unique_ptr<int>> counters_;
};

}  // namespace rf::runtest
