// AudioManager: the scene's sound service. It plays short effects by index from one clip
// list, applies the saved music and sound volumes, and mutes or unmutes everything. The sound
// table it plays from is loaded in game/content/sound_table.h (included by whoever loads it:
// meta does not lean on content, which builds the run's templates that use this manager).
//
// Usage rules:
// - Game code calls rf::PlaySound(index) or rf::PlayRandomSound({...}): the scene's manager
//   plays it, and a scene without one (a test's, one built without sound) stays silent.
// - Effects always play, at volume scale PlayerPrefSave::Sound() (0 plays silently).
// - An index outside the clip list, or an empty list of choices, is logged and plays nothing.
// - The toggles' looks are set once, when the manager starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth_sound.h"
#include "engine/core/component.h"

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
    /// The vibration switch's toggle (same looks); none in a scene without the row.
    Ref<SceneObject> btnHaptics;

    void PlaySound(int id);
    void PlayRandomSound(const std::vector<int>& listRdSound);
    void OnChangeVolumeMusic(float volume);
    void OnChangeVolumeSound(float volume);
    /// 1 switches the vibration on a hit, a merge and a reward on, 0 off; saved.
    void OnChangeHaptics(int on);
    void PauseAllSound();
    void ContinueAllSound();
    void StopSound();

    void Awake() override;
    void Start() override;
};

/// Effect `clip` through the scene's manager (AudioManager::Instance); nothing without one.
void PlaySound(int clip);
/// One of `clips` at random, the same way.
void PlayRandomSound(const std::vector<int>& clips);

}  // namespace rf
