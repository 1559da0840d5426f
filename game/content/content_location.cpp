// The content folder lookup in one place, so the game, check-data and the tools agree on it.
#include "game/content/content_location.h"

#include <cstdlib>
#include <system_error>

namespace rf {

std::filesystem::path ResolveContentDir(const std::filesystem::path& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    if (const char* env = std::getenv("RINGFORGE_CONTENT_DIR"); env && *env) return env;
    // An installed binary carries no absolute path to its content: the prefix is chosen at
    // install time (a package, a home folder), so the content is found next to the binary.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / RINGFORGE_INSTALLED_CONTENT).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    return RINGFORGE_DEFAULT_DATA_DIR;
}

}  // namespace rf
