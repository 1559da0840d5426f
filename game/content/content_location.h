// Where a run finds the authored content: the folder asked for, the installed game's share/
// folder next to the executable, or the source tree this binary was built from.
#pragma once

#include <filesystem>

namespace rf {

/// The content folder a run plays, first match wins:
/// - `given` (the command line's --content DIR), as given;
/// - the RINGFORGE_CONTENT_DIR environment variable, when set;
/// - an installed game: RINGFORGE_INSTALLED_CONTENT (e.g. ../share/ringforge) relative to the
///   folder of the running executable (/proc/self/exe), when that folder exists;
/// - the source tree's data/ this build was configured from.
/// Nothing is checked further: a folder without content is reported by the content loader.
std::filesystem::path ResolveContentDir(const std::filesystem::path& given = {});

}  // namespace rf
