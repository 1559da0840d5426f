// Reading JSON text, the one way every file and line of the game is read (content tables,
// scene, prefab, outfit and sound files, driver requests, recordings): a nesting limit and a
// size limit, so nothing that later copies, prints or walks a value recurses without bound,
// and every fault, a number too large or too small for a double and a key given twice in one
// object included, comes back as a message with the byte, line and column where it was found.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rf {

/// Arrays and objects nest at most this deep. The deepest shipped file nests about 40 levels;
/// a value copied or printed recursively is safe at this depth on any stack.
constexpr std::size_t kMaxJsonDepth = 256;
/// A JSON text (a whole file) is at most this large; the biggest shipped file is far below it.
constexpr std::size_t kMaxJsonBytes = std::size_t{32} << 20;

struct JsonTextError {
    std::size_t byte = 0;         // 1-based position where reading stopped
    std::size_t line = 0;         // 1-based line of that byte
    std::size_t column = 0;       // 1-based column (in bytes) of that byte on its line
    std::string what;             // the parser's own description
    std::string token;            // the text read last, e.g. the number "1e400"
    bool numberOverflow = false;  // the fault is a number out of a double's range (`token`)

    /// "byte 13, line 2, column 4".
    std::string Where() const;
    /// "not valid JSON (byte 13, line 2, column 4): <what>", the form every reader reports.
    std::string Message() const;
};

/// Parses `text` into `out`. Answers false with `error` filled in on any fault (a syntax
/// error, a key twice in one object, a number out of a double's range, nesting deeper than
/// kMaxJsonDepth, a text over `maxBytes`); never throws.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error, bool ignoreComments = false,
                   std::size_t maxBytes = kMaxJsonBytes);

/// Reads a whole file of at most `maxBytes` into `text`, without reading more than that
/// (a device or an endless file is refused, not swallowed). False with a reason otherwise,
/// "cannot be read" or "is over the limit of N bytes", for the caller to put after the name.
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error,
                  std::size_t maxBytes = kMaxJsonBytes);

}  // namespace rf
