// The check-data command: validates a content folder and reports the result.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

namespace rf {

class ContentErrors;

/// Validates the content in `dir`. Prints every error (one per line, "file:pointer: reason")
/// to `err` and returns 1, or prints a one-line summary of the content to `out` and returns 0.
/// `more` runs further checks on content that passed these (the operation names, which need
/// the whole game: game/operation_check.h).
using ContentCheck = std::function<void(const std::filesystem::path& dir, ContentErrors& errors)>;
int CheckDataCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err,
                     const ContentCheck& more = {});

}  // namespace rf
