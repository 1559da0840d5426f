// AudioOutput: the SDL2 audio device and the mixer the engine talks to. The engine's
// AudioSystem decides which voices play and at what volume (source volume, one-shot scale,
// mute); SdlMixer, installed as its AudioMixer, hands those voices to the device callback,
// which mixes them into the output. Without an audio device the game plays silently.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace rf {

/// The voices being heard, shared between the game thread and the audio callback.
class VoiceMix {
public:
    void Start(const AudioVoice& voice);
    void SetVolume(uint64_t voiceId, float volume);
    void Stop(uint64_t voiceId);
    void StopAll();
    /// Mixes the playing voices into `out` (mono, `count` samples), advancing them; finished
    /// one-shot voices are dropped. Volume changes glide over a few milliseconds (no clicks).
    void Mix(float* out, int count);
    std::size_t PlayingCount();

private:
    struct Playing {
        uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        float volume;
        float current;  // the volume heard now, easing towards `volume`
        bool loop;
        std::size_t position;
    };
    std::mutex mutex_;
    std::vector<Playing> voices_;
};

/// The engine-side mixer: forwards to a VoiceMix.
class SdlMixer : public AudioMixer {
public:
    explicit SdlMixer(std::shared_ptr<VoiceMix> mix) : mix_(std::move(mix)) {}
    void OnVoiceStart(const AudioVoice& voice) override { mix_->Start(voice); }
    void OnVoiceVolume(uint64_t voiceId, float volume) override { mix_->SetVolume(voiceId, volume); }
    void OnVoiceStop(uint64_t voiceId) override { mix_->Stop(voiceId); }

private:
    std::shared_ptr<VoiceMix> mix_;
};

class AudioOutput {
public:
    /// Opens the default output device; without one Ok() is false (one log line) and the
    /// mixer still accepts voices, silently.
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool Ok() const { return device_ != 0; }
    /// A mixer for the current engine's AudioSystem.
    std::unique_ptr<AudioMixer> MakeMixer() const { return std::make_unique<SdlMixer>(mix_); }
    /// Installs a mixer into the current engine (call after each new session) and makes the
    /// clips' samples on a worker, so the first play of each finds them ready. Without a device
    /// nothing is installed: the engine's silent mixer stays and no clip is ever synthesised.
    void InstallInto();
    VoiceMix& Mix() { return *mix_; }

private:
    static void Callback(void* user, uint8_t* stream, int len);
    std::shared_ptr<VoiceMix> mix_ = std::make_shared<VoiceMix>();
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::vector<float> mono_;
    std::thread prepare_;  // makes the clips' samples ahead of their first play
};

}  // namespace rf
