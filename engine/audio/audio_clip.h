// AudioClip: a named piece of sound as mono float samples (-1..1) at 44.1 kHz. Clips are
// immutable once made and shared between the voices that play them.
#pragma once

#include <string>
#include <vector>

namespace rf {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {}

    const std::string& Name() const { return name_; }
    const std::vector<float>& Samples() const { return samples_; }
    int SampleRate() const { return kSampleRate; }
    int SampleCount() const { return static_cast<int>(samples_.size()); }
    /// Seconds.
    float Length() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    /// Largest absolute sample value.
    float Peak() const;

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace rf
