// Sound output through SDL2: mono voices mixed to the device's stereo float stream.
#include "app/desktop/audio_output.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace rf {

// A null or empty clip is never queued, and Mix relies on that: a looping voice with no samples
// would wrap to position 0 and read past the end. Samples() is called before the lock is taken, so
// making them here does not hold up the callback. The current volume starts at the target, so a
// new voice does not fade in.
void VoiceMix::Start(const AudioVoice& voice) {
    if (!voice.clip || voice.clip->Samples().empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back({voice.id, voice.clip, voice.volume, voice.volume, voice.loop, 0});
}

void VoiceMix::SetVolume(uint64_t voiceId, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voiceId) v.volume = volume;
}

void VoiceMix::Stop(uint64_t voiceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(voices_, [voiceId](const Playing& v) { return v.id == voiceId; });
}

void VoiceMix::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

std::size_t VoiceMix::PlayingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

void VoiceMix::Mix(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    // About 1.5 ms to reach a new volume at 44.1 kHz: fast, but without a click.
    constexpr float kGlide = 1.0f / 64.0f;
    for (auto& v : voices_) {
        const auto& s = v.clip->Samples();
        const std::size_t n = s.size();
        for (int i = 0; i < count; ++i) {
            // Checked before each read, so a loop wraps in mid-buffer without a gap, while a
            // finished one-shot leaves the rest of its share silent.
            if (v.position >= n) {
                if (!v.loop) break;
                v.position = 0;
            }
            v.current += (v.volume - v.current) * kGlide;
            out[i] += s[v.position++] * v.current;
        }
    }
    std::erase_if(voices_, [](const Playing& v) { return !v.loop && v.position >= v.clip->Samples().size(); });
    // A soft limiter: loud moments (many hits at once) bend instead of clipping harshly.
    for (int i = 0; i < count; ++i) {
        const float x = out[i], a = std::abs(x);
        // The curve meets the straight part at 0.8 and stays within 1.0: a sum of 1.0 becomes 0.8
        // + 0.2 * tanh(1), about 0.95.
        if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

AudioOutput::AudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::Log(std::string("no audio device, playing silently: ") + SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    // Without any output device, opening the default one only makes the sound library print
    // its own complaints: say it once and play silently.
    if (SDL_GetNumAudioDevices(0) == 0) {
        Debug::Log("no audio device, playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Debug::Log(std::string("no audio device, playing silently: ") + SDL_GetError());
        return;
    }
    // The device opens paused, so the buffer is sized before the callback can run; with an empty
    // one its loop would never advance.
    mono_.resize(4096);
    SDL_PauseAudioDevice(device_, 0);
}

// The worker is joined first, since destroying a joinable std::thread ends the program. The device
// closes before the members its callback uses are destroyed.
AudioOutput::~AudioOutput() {
    if (prepare_.joinable()) prepare_.join();
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::InstallInto() {
    if (!Engine::HasCurrent() || !Ok()) return;
    // The mix outlives a session, so voices left from the previous one are dropped here.
    mix_->StopAll();
    AudioSystem& audio = AudioSystem::Get();
    audio.SetMixer(MakeMixer());
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const std::string& name : audio.ClipNames())
        if (auto c = audio.FindClip(name); c && !c->SamplesMade()) clips.push_back(std::move(c));
    // Assigning over a running thread would terminate the program, so an earlier batch is waited
    // for. The new worker holds its own references to the clips.
    if (prepare_.joinable()) prepare_.join();
    prepare_ = std::thread([clips = std::move(clips)] {
        for (const auto& c : clips) c->Samples();
    });
}

void AudioOutput::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioOutput*>(user);
    float* out = reinterpret_cast<float*>(stream);
    // A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    int done = 0;
    while (done < frames) {
        const int chunk = std::min<int>(frames - done, static_cast<int>(self->mono_.size()));
        self->mix_->Mix(self->mono_.data(), chunk);
        for (int i = 0; i < chunk; ++i)
            out[2 * (done + i)] = out[2 * (done + i) + 1] = self->mono_[static_cast<size_t>(i)];
        done += chunk;
    }
}

}  // namespace rf
