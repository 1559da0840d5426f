// AudioClip: sample statistics.
#include "engine/audio/audio_clip.h"

#include <cmath>

namespace rf {

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace rf
