// AudioSource: playing, stopping and one-shots through the audio system.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

RF_COMPONENT_IMPL(AudioSource)

void AudioSource::Describe(Description<AudioSource>& d) {
    d.Passive();
    d.Field("enabled", [](const AudioSource& s) { return s.Enabled(); });
    d.Field("volume", &AudioSource::volume);
    d.Field("mute", &AudioSource::mute);
    d.Field("loop", &AudioSource::loop);
    d.Field("clip", &AudioSource::clip);
    d.Field("playOnAwake", &AudioSource::playOnAwake);
    d.Field("isPlaying", [](const AudioSource& s) { return s.IsPlaying(); });
    d.Op("Play", &AudioSource::Play);
    d.Op("Stop", &AudioSource::Stop);
    d.Op("PlayOneShot", &AudioSource::PlayOneShot);
}

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), volume(o.volume), mute(o.mute), loop(o.loop), clip(o.clip), playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() {
    if (!Engine::HasCurrent()) return;
    if (auto* sys = Engine::Current().FindSystem<AudioSystem>()) {
        std::erase(sys->sources_, this);
        sys->StopSourceVoices(Id(), true);
    }
}

float AudioSource::EffectiveVolume(float scale) const {
    if (mute || !std::isfinite(volume) || !std::isfinite(scale)) return 0;
    return std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, scale);
}

void AudioSource::OnEnable() {
    auto& sys = AudioSystem::Get();
    if (std::find(sys.sources_.begin(), sys.sources_.end(), this) == sys.sources_.end()) sys.sources_.push_back(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    if (auto* sys = Engine::Current().FindSystem<AudioSystem>()) {
        sys->StopSourceVoices(Id(), true);
        std::erase(sys->sources_, this);
    }
    playing_.clear();
    mainVoice_ = 0;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("cannot play a disabled audio source", this);
        return;
    }
    auto& sys = AudioSystem::Get();
    if (mainVoice_) {
        sys.StopVoice(mainVoice_);
        std::erase_if(playing_, [this](const Playing& p) { return p.voice == mainVoice_; });
        mainVoice_ = 0;
    }
    if (clip.empty()) {
        Debug::LogWarning("audio source has no clip to play", this);
        return;
    }
    auto c = sys.FindClip(clip);
    if (!c) {
        Debug::LogError(fmt::format("no audio clip named \"{}\"", clip), this);
        return;
    }
    const float vol = EffectiveVolume();
    mainVoice_ = sys.StartVoice(*this, std::move(c), vol, loop, false);
    playing_.push_back({mainVoice_, 1.0f, vol});
}

void AudioSource::Stop() {
    if (auto* sys = Engine::Current().FindSystem<AudioSystem>()) sys->StopSourceVoices(Id(), true);
    playing_.clear();
    mainVoice_ = 0;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("cannot play a disabled audio source", this);
        return;
    }
    auto& sys = AudioSystem::Get();
    auto c = sys.FindClip(clipName);
    if (!c) {
        Debug::LogError(fmt::format("no audio clip named \"{}\"", clipName), this);
        return;
    }
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    const float vol = EffectiveVolume(scale);
    playing_.push_back({sys.StartVoice(*this, std::move(c), vol, false, true), scale, vol});
}

bool AudioSource::IsPlaying() const {
    if (!Engine::HasCurrent()) return false;
    auto* sys = Engine::Current().FindSystem<AudioSystem>();
    return sys && sys->IsSourcePlaying(Id());
}

}  // namespace rf
