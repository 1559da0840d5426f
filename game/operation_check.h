// The operation names the content calls, checked on the game as it builds itself: every clip
// event of an animator and every button action bound by name must reach an operation that a
// component on its object offers. Otherwise the name is found only when it fires.
#pragma once

#include <filesystem>

namespace rf {

class ContentErrors;

/// Builds every scene of the content in `dir` (valid content) in a scratch game and adds an
/// error per clip event or button action whose operation nobody there offers: a clip event
/// under its controller file and JSON pointer, a button under its scene and object path.
void CheckOperationNames(const std::filesystem::path& dir, ContentErrors& errors);

}  // namespace rf
