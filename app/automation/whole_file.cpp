/*
 * Replaces a file by writing a sibling and renaming it, so a failed write or rename leaves the old
 * file as it was.
 */
#include "app/automation/whole_file.h"

#include <fstream>
#include <system_error>

namespace rf {

std::string WriteWholeFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path part = file.string() + ".part";
    std::error_code ec;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings a full disk to light before the old file is replaced.
        out.flush();
        if (!out) {
            std::filesystem::remove(part, ec);
            return "cannot write " + file.string();
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace rf
