// Writing a whole file at once, so a reader never sees half of it: the text goes to
// "<file>.part", which then replaces the file.
#pragma once

#include <filesystem>
#include <string>

namespace rf {

/// Writes `text` as the whole of `file`; empty on success, else why not (no .part is left).
std::string WriteWholeFile(const std::filesystem::path& file, const std::string& text);

}  // namespace rf
