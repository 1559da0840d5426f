// Pointer edges and key presses per frame.
#include "engine/core/input.h"

#include <algorithm>
#include <array>

namespace rf {
namespace {
constexpr std::array<std::pair<KeyCode, const char*>, 11> kKeyNames{{
    {KeyCode::K, "K"}, {KeyCode::Escape, "Escape"}, {KeyCode::Space, "Space"}, {KeyCode::Return, "Return"},
    {KeyCode::Back, "Back"}, {KeyCode::F1, "F1"}, {KeyCode::Left, "Left"}, {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"}, {KeyCode::Down, "Down"}, {KeyCode::Shift, "Shift"},
}};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (const auto& [key, text] : kKeyNames) {
        std::string_view t(text);
        if (t.size() == name.size() &&
            std::equal(t.begin(), t.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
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

bool Input::GetKey(KeyCode key) {
    return std::find(s_.keysHeld.begin(), s_.keysHeld.end(), key) != s_.keysHeld.end();
}

void Input::SetKeyHeld(KeyCode key, bool held) {
    auto it = std::find(s_.keysHeld.begin(), s_.keysHeld.end(), key);
    if (held && it == s_.keysHeld.end()) s_.keysHeld.push_back(key);
    if (!held && it != s_.keysHeld.end()) s_.keysHeld.erase(it);
}

void Input::SetPointer(Vector2 screenPixels, bool down) {
    s_.position = screenPixels;
    s_.requestedDown = down;
}

void Input::BeginFrame() {
    s_.wentDown = s_.requestedDown && !s_.down;
    s_.wentUp = !s_.requestedDown && s_.down;
    s_.down = s_.requestedDown;
    s_.keysDown.swap(s_.queuedKeys);
    s_.queuedKeys.clear();
}

}  // namespace rf
