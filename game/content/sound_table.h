// The sound table of data/sounds.json (the effect list by index, the two music tracks and the
// synthesiser description of every clip), its loader and its registration with the engine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth_sound.h"
#include "game/content/content_error.h"

namespace rf {

class AudioSystem;

/// data/sounds.json: "effects" names the effect clips in index order, "music" the merge and
/// the fight track, "clips" describes every named clip for the synthesiser.
struct SoundTable {
    static constexpr const char* kFileName = "sounds.json";
    /// The game plays effects up to index 22.
    static constexpr std::size_t kMinEffects = 23;

    std::vector<std::string> effects;
    std::vector<std::string> music;  // [merge phase, fight phase]
    std::vector<SynthSound> clips;
};

/// Parses and checks a sound table text; every problem is added to `errors` with the file,
/// the JSON pointer and what is wrong. The table must not be used when errors were added.
SoundTable ParseSoundTable(const std::string& text, ContentErrors& errors);
/// Reads `dir`/sounds.json; a missing or unreadable file is an error.
SoundTable LoadSoundTable(const std::filesystem::path& dir, ContentErrors& errors);
/// Puts every clip of the table into the engine's clip library, to be synthesised on first
/// play (once per process).
void RegisterSoundTable(const SoundTable& table, AudioSystem& audio);

/// The sound table of the running game (loaded and checked at start), for the scene builders
/// that fill AudioManager.audioClips and BackgroundMusic.clips. Empty until installed.
const SoundTable& InstalledSoundTable();
void InstallSoundTable(SoundTable table);

}  // namespace rf
