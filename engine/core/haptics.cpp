// The patterns asked of the vibration motor, kept for the driver.
#include "engine/core/haptics.h"

namespace rf {

void Haptics::Vibrate(std::vector<int> pattern, std::string why) {
    if (sink_) sink_(pattern);
    asked_.push_back({next_++, std::move(pattern), std::move(why)});
    if (asked_.size() > kKept) asked_.pop_front();
}

std::vector<Haptics::Asked> Haptics::Since(uint64_t since) {
    std::vector<Asked> out;
    for (const Asked& a : asked_)
        if (a.seq >= since) out.push_back(a);
    return out;
}

}  // namespace rf
