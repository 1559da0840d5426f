// ScratchDir: a test's own folder under the system's temporary folder. mkdtemp makes it under a
// name no other process has taken, so the same test run at once from two checkouts (or two cases
// of one parameterised test) never shares a folder, and nothing an earlier run left behind is in
// it. The folder and all it holds are removed when the ScratchDir goes.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace rftest {

class ScratchDir {
public:
    /// `prefix` starts the folder's name (a test's name shows whose folder it is); six random
    /// characters follow it. Throws when the folder cannot be made.
    explicit ScratchDir(const std::string& prefix = "ringforge-test-") {
        std::string pattern = (std::filesystem::temp_directory_path() / (Safe(prefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    /// A parameterised case's name ("Suite/Case/0") holds slashes: they would make folders.
    static std::string Safe(std::string name) {
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }

    std::filesystem::path path_;
};

}  // namespace rftest
