// The input model that front-ends and the automation driver feed: the primary pointer in
// screen pixels (origin top left, y down), its button held / went down / went up this frame,
// and the keys that went down this frame. Game code only reads it.
//
// - Front-ends queue events (moves, presses, releases, keys) as they come; nothing is sampled,
//   so a press and release that both happen between two frames still reach the game.
// - Each frame takes events from the queue in order and stops before a second press, a second
//   release or a second press of the same key: a frame sees at most one press and one release
//   (both, for a tap shorter than a frame), and later events wait for the next frames.
// - A cover (the platform's full-screen ad) takes the pointer before the game: while it covers,
//   a press goes to it, and so does that press's release, however long the cover lasts.
// - While the game is paused (in the background or under a cover) it gets no events at all;
//   a pointer it saw held is released for it in the first frame it runs again.
// - A cancelled press (the platform took the touch away) ends like a release marked
//   `cancelled`: the game sees the pointer come up, the UI abandons the gesture (no click, no
//   drop) and a cover hears nothing of it.
// Which finger or button is the pointer is PointerPolicy's (engine/core/pointer_policy.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace rf {

enum class KeyCode { None, K, Escape, Space, Return, Back, F1, Left, Right, Up, Down, Shift };

KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

/// A press (down) or release of the pointer in this frame, where it happened.
struct PointerEdge {
    Vector2 position{0, 0};
    bool down = false;
    /// A release that abandons the gesture rather than completing it.
    bool cancelled = false;
};

/// What lies over the game and takes the pointer first (the simulated full-screen ad).
class InputCover {
public:
    virtual ~InputCover() = default;
    virtual bool Covers() const = 0;
    virtual void OnPointer(Vector2 screenPixels, bool down) = 0;
};

struct InputEvent {
    // KeyHeld and KeyLifted are never queued: held keys change at once (SetKeyHeld); the
    // queue observer hears of them as such events.
    // Cancel is a release that abandons the gesture.
    enum class Kind { Move, Down, Up, Key, KeyHeld, KeyLifted, Cancel };
    Kind kind = Kind::Move;
    Vector2 position{0, 0};
    KeyCode key = KeyCode::None;
};

struct InputState {
    // What the game sees this frame.
    Vector2 position{0, 0};
    bool down = false;
    bool wentDown = false;
    bool wentUp = false;
    bool multiTouch = true;
    std::vector<PointerEdge> edges;
    std::vector<KeyCode> keysDown;
    // Not delivered yet, and the pointer as the last queued event leaves it.
    std::vector<InputEvent> queue;
    Vector2 queuedPosition{0, 0};
    bool queuedDown = false;
    // A press that began on the cover, whose release belongs to it too.
    bool coverPress = false;
    // The game saw the pointer held when it paused: it gets the release when it runs again.
    bool releaseOnResume = false;
    // Keys held now, as the window reports them (no queue: a held key is a state).
    std::vector<KeyCode> keysHeld;
};

class Input {
public:
    static Vector2 MousePosition() { return s_.position; }
    /// Held at some moment of this frame (also by a tap that began and ended in it).
    static bool GetMouseButton(int button) { return button == 0 && (s_.down || s_.wentDown); }
    static bool GetMouseButtonDown(int button) { return button == 0 && s_.wentDown; }
    static bool GetMouseButtonUp(int button) { return button == 0 && s_.wentUp; }
    static bool GetKeyDown(KeyCode key);
    /// The key is held down now (front-ends that report releases: the desktop window).
    static bool GetKey(KeyCode key);
    static int TouchCount() { return GetMouseButton(0) ? 1 : 0; }
    static bool MultiTouchEnabled() { return s_.multiTouch; }
    static void SetMultiTouchEnabled(bool on) { s_.multiTouch = on; }
    /// The button is down at the end of this frame's events.
    static bool PointerIsDown() { return s_.down; }
    /// This frame's presses and releases in the order they came (the UI event system's input).
    static const std::vector<PointerEdge>& PointerEdges() { return s_.edges; }
    /// Events queued and not yet delivered to a frame.
    static std::size_t PendingEvents() { return s_.queue.size(); }

    // ---- fed by front-ends (before Engine::Step) ------------------------------------------
    /// The pointer is at `screenPixels` with the button `down`: queues the move, and a press or
    /// release when the button differs from the last queued state.
    static void SetPointer(Vector2 screenPixels, bool down);
    static void SetPointerPosition(Vector2 screenPixels);
    static void SetPointerDown(bool down);
    /// The held pointer is taken away (a cancelled touch): queues a cancel when it is down.
    static void CancelPointer();
    /// The key counts as gone down in the next frame that takes it.
    static void PressKey(KeyCode key);
    /// Queues one event as it was queued before (a recorded session played back): a move, a
    /// press, a release or a key, with the queued pointer state following it.
    static void Queue(const InputEvent& e);
    /// Hears every event as it is queued, in order (the session recorder); empty: none.
    static void SetQueueObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }
    /// A key goes down (true) or comes up (false); GetKey answers it from then on.
    static void SetKeyHeld(KeyCode key, bool held);
    /// Forgets every event and state (a new engine); the cover stays.
    static void Reset() { s_ = {}; }

    /// The layer over the game, or null. It must outlive its registration.
    static void SetCover(InputCover* cover) { cover_ = cover; }
    static InputCover* Cover() { return cover_; }

private:
    friend class Engine;
    /// Works out this frame's edges; called first in every frame. A paused game (`gameRuns`
    /// false) gets nothing: presses go to the cover or are dropped.
    static void BeginFrame(bool gameRuns);
    static inline InputState s_{};
    static inline InputCover* cover_ = nullptr;
    static inline std::function<void(const InputEvent&)> observer_;
};

}  // namespace rf
