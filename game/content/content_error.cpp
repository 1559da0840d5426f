// Content error records and their one-line text.
#include "game/content/content_error.h"

namespace rf {

std::string ContentError::Text() const {
    // With an empty pointer the separating colon goes too, giving "ads.json: reason" and not
    // "ads.json:: reason".
    if (pointer.empty()) return file + ": " + message;
    return file + ":" + pointer + ": " + message;
}

void ContentErrors::Add(std::string file, std::string pointer, std::string message) {
    errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
}

// Compares names exactly, so callers must pass the spelling given to Add.
bool ContentErrors::AnyIn(const std::string& file) const {
    for (const auto& e : errors_)
        if (e.file == file) return true;
    return false;
}

}  // namespace rf
