// The check-data command: validates a content folder and reports the result.
#pragma once

#include <filesystem>
#include <ostream>

namespace rf {

/// Validates the content in `dir`. Prints every error (one per line, "file:pointer: reason")
/// to `err` and returns 1, or prints a one-line summary of the content to `out` and returns 0.
int CheckDataCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace rf
