// Reading JSON text with a failure a content author can act on: every fault, a number too
// large for a double included, comes back as a message with the byte where it was found.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rf {

struct JsonTextError {
    std::size_t byte = 0;         // 1-based position where reading stopped
    std::string what;             // the parser's own description
    std::string token;            // the text read last, e.g. the number "1e400"
    bool numberOverflow = false;  // the fault is a number too large for a double
};

/// Parses `text` into `out`. Answers false with `error` filled in on any fault; never throws.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error, bool ignoreComments = false);

}  // namespace rf
