// Fuzz target for the scene and prefab files and the outfit and sound files: the first byte
// picks what the rest is. 0..0x7f: one of the shipped scene or prefab files (by that byte)
// replaced by the input and checked as the start and check-data check it (built whole, every
// prefab it includes, every component's needs); 0x80..0xbf: the outfit file; 0xc0..0xff: the
// sound file. Nothing is read from disk per input but the files the input includes, so one
// input costs one build of one file. The dictionary (scene_file.dict) holds the formats' keys.
// The seeds corpus/NN-<file> are the shipped files behind the byte NN that picks them: a scene
// or prefab file added or removed moves the numbers, and the seeds are then made again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "game/content/game_content.h"
#include "game/content/outfit_content.h"
#include "game/content/sound_table.h"

namespace {

std::vector<std::string> ShippedSceneFiles(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir / folder))
            if (e.path().extension() == ".json") files.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(files.begin(), files.end());  // the first byte names the same file on every machine
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = rf::DefaultContentDir();
    static const std::vector<std::string> files = [] {
        rf::Debug::SetConsole(false);
        return ShippedSceneFiles(dir);
    }();
    if (size == 0 || files.empty()) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    rf::ContentErrors errors;
    if (data[0] >= 0xc0) {
        (void)rf::ParseSoundTable(text, errors);
    } else if (data[0] >= 0x80) {
        (void)rf::ParseOutfits(text, errors);
    } else {
        rf::SceneFiles scenes(dir);
        rf::SceneFileErrors found;
        scenes.LoadTheme("theme.json", found);
        const std::string& file = files[data[0] % files.size()];
        scenes.SetText(file, text);
        scenes.Check(file, found);
        for (const auto& e : found) (void)e.Text();
    }
    for (const auto& e : errors.All()) (void)e.Text();
    return 0;
}
