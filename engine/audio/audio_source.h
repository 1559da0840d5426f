// AudioSource: plays clips by name on an object, at its volume, muted or not. Play() runs
// the source's own clip (looping when `loop`); PlayOneShot() layers extra plays of any clip
// on top, each at volume × its volume scale. Volume and mute changes reach voices already
// playing. Disabling or destroying the source stops everything it plays.
//
// - isPlaying covers the source's clip and its one-shots; a non-looping play ends when its
//   clip's length has passed on the unscaled engine clock.
// - A clip name the audio system does not know is logged and nothing plays.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace rf {

class AudioSource : public Component {
    RF_COMPONENT(AudioSource)
public:
    static void Describe(Description<AudioSource>& d);
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    /// Name of the clip Play() plays.
    std::string clip;
    /// Play the clip when the source is enabled.
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    bool IsPlaying() const;
    /// volume (clamped to 0..1) × scale, or 0 while muted.
    float EffectiveVolume(float scale = 1.0f) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Playing {
        uint64_t voice = 0;
        float scale = 1;
        float sentVolume = 0;
    };
    std::vector<Playing> playing_;  // the voices started here that may still sound
    uint64_t mainVoice_ = 0;
};

}  // namespace rf
