// The registry of game-wide resets. Owners register during static initialisation, so the
// list is a function-local static, made on first use whatever the order of the files.
#include "engine/core/game_wide_state.h"

#include <utility>

namespace rf {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool GameWideState::Register(std::string name, std::function<void()> reset) {
    Entries().push_back({std::move(name), std::move(reset)});
    return true;
}

void GameWideState::ResetAll() {
    for (const Entry& e : Entries()) e.reset();
}

std::vector<std::string> GameWideState::Names() {
    std::vector<std::string> out;
    for (const Entry& e : Entries()) out.push_back(e.name);
    return out;
}

}  // namespace rf
