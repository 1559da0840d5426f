// The input queue and the per-frame pointer edges and key presses taken from it.
#include "engine/core/input.h"

#include <algorithm>
#include <array>

namespace rf {
namespace {
constexpr std::array<std::pair<KeyCode, const char*>, 11> kKeyNames{{
    {KeyCode::K, "K"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Back, "Back"},
    {KeyCode::F1, "F1"},
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::Shift, "Shift"},
}};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (const auto& [key, text] : kKeyNames) {
        std::string_view t(text);
        if (t.size() == name.size() && std::equal(t.begin(), t.end(), name.begin(),
                                                  [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return key;
    }
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    for (const auto& [k, text] : kKeyNames)
        if (k == key) return text;
    return "None";
}

bool Input::GetKeyDown(KeyCode key) {
    return std::find(s_.keysDown.begin(), s_.keysDown.end(), key) != s_.keysDown.end();
}

void Input::Queue(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::KeyHeld || e.kind == InputEvent::Kind::KeyLifted) {
        SetKeyHeld(e.key, e.kind == InputEvent::Kind::KeyHeld);
        return;
    }
    s_.queue.push_back(e);
    if (e.kind != InputEvent::Kind::Key) s_.queuedPosition = e.position;
    if (e.kind == InputEvent::Kind::Down || e.kind == InputEvent::Kind::Up || e.kind == InputEvent::Kind::Cancel)
        s_.queuedDown = e.kind == InputEvent::Kind::Down;
    if (observer_) observer_(e);
}

void Input::PressKey(KeyCode key) { Queue({InputEvent::Kind::Key, s_.queuedPosition, key}); }

bool Input::GetKey(KeyCode key) { return std::find(s_.keysHeld.begin(), s_.keysHeld.end(), key) != s_.keysHeld.end(); }

void Input::SetKeyHeld(KeyCode key, bool held) {
    auto it = std::find(s_.keysHeld.begin(), s_.keysHeld.end(), key);
    if (held && it == s_.keysHeld.end()) s_.keysHeld.push_back(key);
    if (!held && it != s_.keysHeld.end()) s_.keysHeld.erase(it);
    if (observer_) observer_({held ? InputEvent::Kind::KeyHeld : InputEvent::Kind::KeyLifted, s_.queuedPosition, key});
}

void Input::SetPointerPosition(Vector2 screenPixels) {
    if (screenPixels == s_.queuedPosition) return;
    Queue({InputEvent::Kind::Move, screenPixels});
}

void Input::SetPointerDown(bool down) {
    if (down == s_.queuedDown) return;
    Queue({down ? InputEvent::Kind::Down : InputEvent::Kind::Up, s_.queuedPosition});
}

void Input::CancelPointer() {
    if (s_.queuedDown) Queue({InputEvent::Kind::Cancel, s_.queuedPosition});
}

void Input::SetPointer(Vector2 screenPixels, bool down) {
    SetPointerPosition(screenPixels);
    SetPointerDown(down);
}

void Input::BeginFrame(bool gameRuns) {
    InputState& s = s_;
    s.wentDown = s.wentUp = false;
    s.edges.clear();
    s.keysDown.clear();
    if (!gameRuns && s.down) {
        s.down = false;
        s.releaseOnResume = true;
    }
    if (gameRuns && s.releaseOnResume) {
        s.releaseOnResume = false;
        s.wentUp = true;
        s.edges.push_back({s.position, false});
    }
    std::size_t taken = 0;
    for (; taken < s.queue.size(); ++taken) {
        const InputEvent& e = s.queue[taken];
        if (e.kind == InputEvent::Kind::Move) {
            s.position = e.position;
            continue;
        }
        if (e.kind == InputEvent::Kind::Key) {
            if (!gameRuns) continue;
            if (GetKeyDown(e.key)) break;
            s.keysDown.push_back(e.key);
            continue;
        }
        const bool press = e.kind == InputEvent::Kind::Down;
        const bool cancel = e.kind == InputEvent::Kind::Cancel;
        if (press && cover_ && cover_->Covers()) {
            s.coverPress = true;
            cover_->OnPointer(e.position, true);
            continue;
        }
        if (!press && s.coverPress) {
            s.coverPress = false;
            if (cover_ && !cancel) cover_->OnPointer(e.position, false);  // a cancel is no click
            continue;
        }
        if (!gameRuns || press == s.down) continue;  // in the background, or no change for the game
        if (press ? s.wentDown : s.wentUp) break;    // a second press or release waits a frame
        s.down = press;
        (press ? s.wentDown : s.wentUp) = true;
        s.position = e.position;
        s.edges.push_back({e.position, press, cancel});
    }
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace rf
