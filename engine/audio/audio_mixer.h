// AudioMixer: what a front-end implements to make sound. The engine decides which voices
// play (a clip, at a volume, looping or not) and tells the mixer when each starts, changes
// volume and stops; a mixer may instead pull AudioSystem::Voices() every frame.
//
// - OnVoiceStart carries the clip's samples; the mixer plays them from their start.
// - OnVoiceStop comes when a source stops a voice, the source is disabled or destroyed, or
//   (for a non-looping voice) the engine's unscaled clock has passed the clip's end.
// - Volumes are effective volumes: source volume × one-shot scale, 0 while muted.
//
// NullMixer makes no sound: it records the voices started (the most recent kMaxRecorded, like
// the log's window), for tests and the automation driver's `sounds` command, and keeps the
// looping voices (music) that are playing now.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"

namespace rf {

struct AudioVoice {
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // effective
    bool loop = false;
    bool oneShot = false;
    uint64_t sourceId = 0;  // the AudioSource's object id
    double startTime = 0;   // unscaled engine seconds
};

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual void OnVoiceStart(const AudioVoice& voice) = 0;
    virtual void OnVoiceVolume(uint64_t voiceId, float volume) = 0;
    virtual void OnVoiceStop(uint64_t voiceId) = 0;
};

struct PlayedSound {
    uint64_t seq = 0;
    std::string clip;
    float volume = 0;
    bool loop = false;
};

class NullMixer : public AudioMixer {
public:
    void OnVoiceStart(const AudioVoice& voice) override;
    void OnVoiceVolume(uint64_t voiceId, float volume) override;
    void OnVoiceStop(uint64_t voiceId) override;

    /// The recent plays kept: a session of many hours must not grow with every sound.
    static constexpr std::size_t kMaxRecorded = 20000;

    /// The most recent kMaxRecorded voices started, oldest first; seq counts from 0 and goes
    /// on counting past the ones dropped.
    const std::deque<PlayedSound>& Played() const { return played_; }
    std::vector<PlayedSound> PlayedSince(uint64_t seq) const;
    uint64_t NextSeq() const { return nextSeq_; }
    /// [{"seq","clip","volume"}, ...] for the plays with seq >= since.
    nlohmann::json SoundsJson(uint64_t since) const;
    /// Looping voices playing now (music), with their current volume.
    const std::vector<AudioVoice>& LoopingVoices() const { return loops_; }
    void ClearRecord() { played_.clear(); }

private:
    std::deque<PlayedSound> played_;
    std::vector<AudioVoice> loops_;
    uint64_t nextSeq_ = 0;
};

}  // namespace rf
