// Haptics: the phone's vibration motor, asked for as a pattern of milliseconds (on, off, on...).
// A front-end that has one installs a sink (the page's navigator.vibrate); the desktop has
// none. Every pattern asked for is kept, numbered, whether or not anything vibrated, so the
// driver and the tests can see what a phone would have felt.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rf {

class Haptics {
public:
    struct Asked {
        uint64_t seq = 0;
        std::vector<int> pattern;  // milliseconds: vibrate, pause, vibrate...
        std::string why;           // what asked for it ("hit", "merge", "reward")
    };
    /// The most patterns kept for the driver; older ones are dropped.
    static constexpr std::size_t kKept = 256;

    static void Vibrate(std::vector<int> pattern, std::string why);
    /// Where patterns go on this device (empty: nowhere, as on the desktop).
    static void SetSink(std::function<void(const std::vector<int>&)> sink) { sink_ = std::move(sink); }
    /// The patterns asked for from sequence number `since` on.
    static std::vector<Asked> Since(uint64_t since);
    static uint64_t NextSeq() { return next_; }
    static void Reset() {
        asked_.clear();
        next_ = 0;
    }

private:
    static inline std::function<void(const std::vector<int>&)> sink_;
    static inline std::deque<Asked> asked_;
    static inline uint64_t next_ = 0;
};

}  // namespace rf
