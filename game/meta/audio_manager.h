// AudioManager: the scene's sound service. It plays short effects by index from one clip
// list, applies the saved music and sound volumes, and mutes or unmutes everything. Also here:
// the sound table of data/sounds.json (the effect list by index, the two music tracks and the
// synthesiser description of every clip), its loader and its registration with the engine.
//
// Usage rules:
// - Game code calls AudioManager::Instance->PlaySound(index) or PlayRandomSound({...}).
// - Effects always play, at volume scale PlayerPrefSave::Sound() (0 plays silently).
// - An index outside the clip list, or an empty list of choices, is logged and plays nothing.
// - The toggles' looks are set once, when the manager starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth_sound.h"
#include "engine/core/component.h"
#include "game/content/content_error.h"

namespace rf {

class AudioSource;
class AudioSystem;

class AudioManager : public Component {
    RF_COMPONENT(AudioManager)
public:
    static void Describe(Description<AudioManager>& d);

    /// The manager of the current scene, replaced by the next scene's manager.
    static inline Ref<AudioManager> Instance;

    Ref<AudioSource> music;
    Ref<AudioSource> sound;
    /// Effect clip names, addressed by index.
    std::vector<std::string> audioClips;
    /// Toggles: child 0 is the off look, child 1 the on look.
    Ref<SceneObject> btnMusic;
    Ref<SceneObject> btnSound;

    void PlaySound(int id);
    void PlayRandomSound(const std::vector<int>& listRdSound);
    void OnChangeVolumeMusic(float volume);
    void OnChangeVolumeSound(float volume);
    void PauseAllSound();
    void ContinueAllSound();
    void StopSound();

    void Awake() override;
    void Start() override;
};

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
