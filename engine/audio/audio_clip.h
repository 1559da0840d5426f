// AudioClip: a named piece of sound as mono float samples (-1..1) at 44.1 kHz. Clips are
// immutable once made and shared between the voices that play them.
//
// - A clip may be made lazily: its length is known at once, its samples are made on the first
//   call to Samples() (once, whichever thread asks first; others wait for that one). Where no
//   mixer ever plays a clip (headless runs, tests) its samples are never made.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rf {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples);
    /// A clip of `sampleCount` samples that `make` produces on first use (`make` must give
    /// exactly that many). Copies of the clip share the one set of samples.
    AudioClip(std::string name, int sampleCount, std::function<std::vector<float>()> make);

    const std::string& Name() const { return name_; }
    /// The samples, made now if they were not yet.
    const std::vector<float>& Samples() const;
    /// True once the samples exist (a lazy clip that nobody played says false).
    bool SamplesMade() const;
    int SampleRate() const { return kSampleRate; }
    int SampleCount() const { return count_; }
    /// Seconds.
    float Length() const { return static_cast<float>(count_) / kSampleRate; }
    /// Largest absolute sample value.
    float Peak() const;

private:
    struct Store {
        std::once_flag once;
        std::atomic<bool> made{false};
        std::function<std::vector<float>()> make;
        std::vector<float> samples;
    };
    std::string name_;
    int count_ = 0;
    std::shared_ptr<Store> store_;
};

}  // namespace rf
