// AudioClip: samples made once on first use, and sample statistics.
#include "engine/audio/audio_clip.h"

#include <cmath>

namespace rf {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), count_(static_cast<int>(samples.size())), store_(std::make_shared<Store>()) {
    // The initialiser list has already read the length into count_; this move empties the
    // argument.
    store_->samples = std::move(samples);
    store_->made = true;
    std::call_once(store_->once, [] {});
}

AudioClip::AudioClip(std::string name, int sampleCount, std::function<std::vector<float>()> make)
    : name_(std::move(name)), count_(sampleCount > 0 ? sampleCount : 0), store_(std::make_shared<Store>()) {
    store_->make = std::move(make);
}

const std::vector<float>& AudioClip::Samples() const {
    static const std::vector<float> kNone;
    // A default-constructed clip has no store, so it gets a static empty vector whose reference
    // stays valid.
    if (!store_) return kNone;
    Store& s = *store_;
    // Acquire pairs with the release store below: a thread that sees true also sees the finished
    // samples and skips call_once.
    if (!s.made.load(std::memory_order_acquire)) {
        std::call_once(s.once, [&s, n = count_] {
            // If make throws, the once flag stays unset and the next caller tries again.
            if (s.make) s.samples = s.make();
            // With n = 100, 80 made samples gain 20 zeros and 120 are cut to 100.
            s.samples.resize(static_cast<std::size_t>(n), 0.0f);  // exactly the promised length
            s.make = nullptr;
            s.made.store(true, std::memory_order_release);
        });
    }
    return s.samples;
}

bool AudioClip::SamplesMade() const { return store_ && store_->made.load(std::memory_order_acquire); }

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : Samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace rf
