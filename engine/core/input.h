// The input model that front-ends and the automation driver feed: the primary pointer in
// screen pixels (origin top left, y down), its button held / went down / went up this frame,
// and the keys that went down this frame. Game code only reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace rf {

enum class KeyCode { None, K, Escape, Space, Return, Back, F1, Left, Right, Up, Down, Shift };

KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

struct InputState {
    Vector2 position{0, 0};
    bool requestedDown = false;
    bool down = false;
    bool wentDown = false;
    bool wentUp = false;
    bool multiTouch = true;
    std::vector<KeyCode> queuedKeys;
    std::vector<KeyCode> keysDown;
    std::vector<KeyCode> keysHeld;
};

class Input {
public:
    static Vector2 MousePosition() { return s_.position; }
    static bool GetMouseButton(int button) { return button == 0 && s_.down; }
    static bool GetMouseButtonDown(int button) { return button == 0 && s_.wentDown; }
    static bool GetMouseButtonUp(int button) { return button == 0 && s_.wentUp; }
    static bool GetKeyDown(KeyCode key);
    /// The key is held down now (front-ends that report releases: the desktop window).
    static bool GetKey(KeyCode key);
    static int TouchCount() { return s_.down ? 1 : 0; }
    static bool MultiTouchEnabled() { return s_.multiTouch; }
    static void SetMultiTouchEnabled(bool on) { s_.multiTouch = on; }

    // ---- fed by front-ends (before Engine::Step) ------------------------------------------
    static void SetPointer(Vector2 screenPixels, bool down);
    static void SetPointerPosition(Vector2 screenPixels) { s_.position = screenPixels; }
    static void SetPointerDown(bool down) { s_.requestedDown = down; }
    /// The key counts as gone down in the next frame.
    static void PressKey(KeyCode key) { s_.queuedKeys.push_back(key); }
    /// A key goes down (true) or comes up (false); GetKey answers it from then on.
    static void SetKeyHeld(KeyCode key, bool held);
    static void Reset() { s_ = {}; }

private:
    friend class Engine;
    /// Works out this frame's edges; called first in every frame.
    static void BeginFrame();
    static inline InputState s_{};
};

}  // namespace rf
