// NullMixer: the recording mixer of headless runs.
#include "engine/audio/audio_mixer.h"

#include <algorithm>

namespace rf {

void NullMixer::OnVoiceStart(const AudioVoice& voice) {
    // A voice without a clip is still recorded, under an empty name, and uses up a seq.
    played_.push_back({nextSeq_++, voice.clip ? voice.clip->Name() : std::string(), voice.volume, voice.loop});
    // Each start adds one entry, so dropping one is enough to hold the limit.
    if (played_.size() > kMaxRecorded) played_.pop_front();
    if (voice.loop) loops_.push_back(voice);
}

void NullMixer::OnVoiceVolume(uint64_t voiceId, float volume) {
    // Only looping voices are kept here; other ids match nothing, and played_ keeps the starting
    // volume.
    for (auto& v : loops_)
        if (v.id == voiceId) v.volume = volume;
}

void NullMixer::OnVoiceStop(uint64_t voiceId) {
    std::erase_if(loops_, [voiceId](const AudioVoice& v) { return v.id == voiceId; });
}

// Passing an earlier NextSeq() gives the voices started since then, less those already dropped.
std::vector<PlayedSound> NullMixer::PlayedSince(uint64_t seq) const {
    std::vector<PlayedSound> out;
    for (const auto& p : played_)
        if (p.seq >= seq) out.push_back(p);
    return out;
}

nlohmann::json NullMixer::SoundsJson(uint64_t since) const {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& p : played_)
        if (p.seq >= since) a.push_back({{"seq", p.seq}, {"clip", p.clip}, {"volume", p.volume}});
    return a;
}

}  // namespace rf
