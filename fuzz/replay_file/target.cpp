// Feeds one recorded-session file to the replay: any bytes are refused with the line where
// they break or played, never a crash. A file that passes the checks is played against the
// content of this build (its version and content digest are set to this build's, so edited
// recordings reach the game), and for at most a few hundred frames.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/automation/replay.h"
#include "app/automation/session_record.h"
#include "engine/core/log.h"
#include "game/content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path content = rf::DefaultContentDir();
    static const std::string digest = rf::ContentDigest(content);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    rf::ReplayFile file;
    std::string error;
    if (!rf::ParseReplay(in, file, error)) return 0;
    file.header["version"] = RINGFORGE_VERSION;
    file.header["content"] = digest;
    rf::ReplayOptions options;
    options.contentDir = content;
    options.untilFrame = 300;
    rf::ReplayResult result;
    rf::RunReplay(file, options, result, error);
    return 0;
}
