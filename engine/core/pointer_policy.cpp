// The one pointer policy of every front-end: which finger or button feeds rf::Input.
#include "engine/core/pointer_policy.h"

#include "engine/core/input.h"

namespace rf {

bool PointerPolicy::MouseMove(Vector2 at) {
    if (finger_) return false;
    Input::SetPointerPosition(at);
    return true;
}

bool PointerPolicy::MouseButton(Vector2 at, bool down) {
    if (finger_ || down == mouseDown_) return false;
    mouseDown_ = down;
    Input::SetPointer(at, down);
    return true;
}

bool PointerPolicy::TouchDown(int64_t finger, Vector2 at) {
    if (finger_ || mouseDown_) return false;
    finger_ = finger;
    Input::SetPointer(at, true);
    return true;
}

bool PointerPolicy::TouchMove(int64_t finger, Vector2 at) {
    if (finger_ != finger) return false;
    Input::SetPointerPosition(at);
    return true;
}

bool PointerPolicy::TouchUp(int64_t finger, Vector2 at) {
    if (finger_ != finger) return false;
    finger_.reset();
    Input::SetPointer(at, false);
    return true;
}

bool PointerPolicy::TouchCancel(int64_t finger, Vector2 at) {
    if (finger_ != finger) return false;
    finger_.reset();
    Input::SetPointerPosition(at);
    Input::CancelPointer();
    return true;
}

void PointerPolicy::LetGo() {
    if (finger_ || mouseDown_) Input::SetPointerDown(false);
    finger_.reset();
    mouseDown_ = false;
}

}  // namespace rf
