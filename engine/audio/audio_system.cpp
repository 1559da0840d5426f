// AudioSystem: clip library, voice bookkeeping and the end-of-frame voice upkeep.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace rf {

AudioSystem::AudioSystem() : mixer_(std::make_unique<NullMixer>()) {}

void AudioSystem::AddClip(AudioClip clip) {
    std::string name = clip.Name();
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

void AudioSystem::SetMixer(std::unique_ptr<AudioMixer> mixer) {
    // The new mixer hears of the voices already playing, so music carries on through it.
    mixer_ = mixer ? std::move(mixer) : std::make_unique<NullMixer>();
    for (const AudioVoice& v : voices_) mixer_->OnVoiceStart(v);
}

uint64_t AudioSystem::StartVoice(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volume,
                                 bool loop, bool oneShot) {
    AudioVoice v;
    v.id = nextVoiceId_++;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    v.oneShot = oneShot;
    v.sourceId = source.Id();
    v.startTime = Time::UnscaledTimePrecise();
    voices_.push_back(v);
    mixer_->OnVoiceStart(voices_.back());
    return v.id;
}

void AudioSystem::StopVoice(uint64_t voiceId) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voiceId](const AudioVoice& v) { return v.id == voiceId; });
    if (it == voices_.end()) return;
    voices_.erase(it);
    mixer_->OnVoiceStop(voiceId);
}

void AudioSystem::StopSourceVoices(uint64_t sourceId, bool oneShotsToo) {
    std::vector<uint64_t> stopped;
    std::erase_if(voices_, [&](const AudioVoice& v) {
        if (v.sourceId != sourceId || (v.oneShot && !oneShotsToo)) return false;
        stopped.push_back(v.id);
        return true;
    });
    for (uint64_t id : stopped) mixer_->OnVoiceStop(id);
}

bool AudioSystem::Expired(const AudioVoice& v, double now) const {
    if (v.loop) return !v.clip || v.clip->SampleCount() == 0;
    return !v.clip || now >= v.startTime + static_cast<double>(v.clip->SampleCount()) / AudioClip::kSampleRate;
}

bool AudioSystem::IsVoicePlaying(uint64_t voiceId) const {
    const double now = Time::UnscaledTimePrecise();
    for (const auto& v : voices_)
        if (v.id == voiceId) return !Expired(v, now);
    return false;
}

bool AudioSystem::IsSourcePlaying(uint64_t sourceId) const {
    const double now = Time::UnscaledTimePrecise();
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const AudioVoice& v) { return v.sourceId == sourceId && !Expired(v, now); });
}

void AudioSystem::Tick() {
    const double now = Time::UnscaledTimePrecise();
    std::vector<uint64_t> ended;
    std::erase_if(voices_, [&](const AudioVoice& v) {
        if (!Expired(v, now)) return false;
        ended.push_back(v.id);
        return true;
    });
    for (uint64_t id : ended) mixer_->OnVoiceStop(id);

    for (AudioSource* s : sources_) {
        std::erase_if(s->playing_, [&](AudioSource::Playing& p) {
            auto it =
                std::find_if(voices_.begin(), voices_.end(), [&](const AudioVoice& v) { return v.id == p.voice; });
            if (it == voices_.end()) return true;
            const float vol = s->EffectiveVolume(p.scale);
            if (vol != p.sentVolume) {
                p.sentVolume = vol;
                it->volume = vol;
                mixer_->OnVoiceVolume(p.voice, vol);
            }
            return false;
        });
    }
}

}  // namespace rf
