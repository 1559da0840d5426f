// Feeds request lines to one long-lived automation driver: any input must be answered, never
// crash it. Frame counts are capped by the driver, so inputs cannot make it run for long.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/headless/driver.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<rf::Driver> driver = [] {
        rf::Debug::SetConsole(false);
        rf::SessionOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / ("ringforge-fuzz-driver-" + std::to_string(::getpid()));
        o.fresh = true;
        return std::make_unique<rf::Driver>(o);
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Long runs of time make fuzzing slow without finding anything new.
        if (line.find("quit") == std::string::npos) driver->Handle(line);
        start = end + 1;
    }
    return 0;
}
