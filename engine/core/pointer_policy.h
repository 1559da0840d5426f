// PointerPolicy: how a mouse and a touch screen become the one pointer of rf::Input. Each
// front-end translates its platform's events into these calls and keeps no rule of its own.
//
// - The first finger down is the pointer until it lifts or is cancelled; other fingers are
//   ignored, and so is the mouse while a finger is the pointer (platforms echo touches as
//   mouse events, and a mouse must not steal a finger's gesture); a finger that comes down
//   while the mouse button is held is ignored in turn.
// - A cancelled touch (the system took it: a call, a gesture of the OS) abandons the gesture:
//   the pointer comes up as cancelled, so the UI makes no click and no drop of it.
// - The mouse's left button is the pointer's button; a release without a press the game saw
//   (a press that began outside the game) is ignored.
// - LetGo releases whatever holds the pointer now (another driver takes the input over).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/types.h"

namespace rf {

class PointerPolicy {
public:
    /// Positions are screen pixels as rf::Input takes them. Each call answers whether the
    /// event went to the game (a front-end may then keep the platform from acting on it).
    bool MouseMove(Vector2 at);
    bool MouseButton(Vector2 at, bool down);
    bool TouchDown(int64_t finger, Vector2 at);
    bool TouchMove(int64_t finger, Vector2 at);
    bool TouchUp(int64_t finger, Vector2 at);
    bool TouchCancel(int64_t finger, Vector2 at);
    void LetGo();

    /// A finger is the pointer now.
    bool FingerDown() const { return finger_.has_value(); }

private:
    std::optional<int64_t> finger_;
    bool mouseDown_ = false;
};

}  // namespace rf
