// AudioSystem: the clip library, the voices that are playing and the mixer they go to.
// Ticked at the end of every frame (Phase::EndOfFrame): it retires voices whose clip has
// run out on the unscaled clock (sound keeps real time when the game's time scale changes)
// and passes volume and mute changes of the sources on to the mixer.
//
// - Clips are added by name (the content loader synthesises them); a source names its clip.
// - The default mixer is a NullMixer; a front-end installs its own with SetMixer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"

namespace rf {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::EndOfFrame;
    static AudioSystem& Get() { return Engine::Current().GetSystem<AudioSystem>(); }

    AudioSystem();
    void Tick() override;

    // ---- clips ---------------------------------------------------------------------------
    /// Adds or replaces the clip under its name.
    void AddClip(AudioClip clip);
    std::shared_ptr<const AudioClip> FindClip(const std::string& name) const;
    std::vector<std::string> ClipNames() const;

    // ---- mixer and voices ----------------------------------------------------------------
    void SetMixer(std::unique_ptr<AudioMixer> mixer);
    AudioMixer& Mixer() { return *mixer_; }
    /// The installed mixer when it is the recording NullMixer, else null.
    NullMixer* Recorder() { return dynamic_cast<NullMixer*>(mixer_.get()); }
    const std::vector<AudioVoice>& Voices() const { return voices_; }

    /// Starts a voice of `clip` for `source`; answers its id.
    uint64_t StartVoice(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                        bool oneShot);
    void StopVoice(uint64_t voiceId);
    /// Stops every voice of the source (one-shots too, when `oneShotsToo`).
    void StopSourceVoices(uint64_t sourceId, bool oneShotsToo);
    bool IsVoicePlaying(uint64_t voiceId) const;
    bool IsSourcePlaying(uint64_t sourceId) const;

private:
    friend class AudioSource;
    bool Expired(const AudioVoice& v, double now) const;

    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<AudioVoice> voices_;
    std::vector<AudioSource*> sources_;
    uint64_t nextVoiceId_ = 1;
};

}  // namespace rf
