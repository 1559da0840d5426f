// The nesting is measured by a scan of the brackets before the parser runs, so a text too deep
// is refused at the byte where it goes too deep and the parser never builds it. The value is
// built by an event reader of our own (the parser's DOM builder underneath), which also stops
// at a key given twice and at a number too small for a double; the parser does not tell where
// those stand, so a second scan of the text finds the byte by counting keys or numbers.
#include "engine/core/json_text.h"

#include <fmt/format.h>

#include <fstream>
#include <unordered_set>
#include <vector>

namespace rf {
namespace {

using nlohmann::json;

/// Builds the value as the parser's own reader does, and refuses what that reader lets pass:
/// a key given twice in one object (the last value would win without a word) and a number
/// too small for a double (it would read as 0). Either stops reading at its key or number,
/// counted in order; KeysAndNumbersAt turns the count into the byte where it stands.
struct StrictReader : nlohmann::json_sax<json> {
    explicit StrictReader(json& out) : dom(out, /*allow_exceptions=*/false) {}

    enum class Fault { None, Syntax, DuplicateKey, Underflow };
    Fault fault = Fault::None;
    std::size_t byte = 0;     // Syntax: where the parser stopped
    std::size_t ordinal = 0;  // DuplicateKey, Underflow: which key or number, from 0
    std::string what;
    std::string token;
    bool overflow = false;

    bool null() override { return dom.null(); }
    bool boolean(bool v) override { return dom.boolean(v); }
    bool number_integer(number_integer_t v) override {
        ++numberCount;
        return dom.number_integer(v);
    }
    bool number_unsigned(number_unsigned_t v) override {
        ++numberCount;
        return dom.number_unsigned(v);
    }
    bool number_float(number_float_t v, const string_t& text) override {
        // Zero from digits that are not all zero: the number lies below the smallest double.
        if (v == 0 && text.find_first_of("123456789") < text.find_first_of("eE")) {
            fault = Fault::Underflow;
            ordinal = numberCount;
            token = text;
            what = "number " + text + " is out of range (too small for a double, it would read as 0)";
            overflow = true;
            return false;
        }
        ++numberCount;
        return dom.number_float(v, text);
    }
    bool string(string_t& v) override { return dom.string(v); }
    bool binary(binary_t& v) override { return dom.binary(v); }
    bool start_object(std::size_t n) override {
        keys.emplace_back();
        return dom.start_object(n);
    }
    bool key(string_t& k) override {
        if (!keys.back().insert(k).second) {
            fault = Fault::DuplicateKey;
            ordinal = keyCount;
            what = "the key \"" + k + "\" appears twice in one object";
            return false;
        }
        ++keyCount;
        return dom.key(k);
    }
    bool end_object() override {
        keys.pop_back();
        return dom.end_object();
    }
    bool start_array(std::size_t n) override {
        keys.emplace_back();  // kept level with the nesting; an array has no keys
        return dom.start_array(n);
    }
    bool end_array() override {
        keys.pop_back();
        return dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception& ex) override {
        constexpr int kNumberOverflow = 406;
        fault = Fault::Syntax;
        byte = position;
        what = ex.what();
        token = last;
        overflow = ex.id == kNumberOverflow;
        return dom.parse_error(position, last, ex);
    }

    nlohmann::detail::json_sax_dom_parser<json> dom;
    std::vector<std::unordered_set<std::string>> keys;
    std::size_t keyCount = 0;
    std::size_t numberCount = 0;
};

/// The 0-based offset of the first bracket that nests deeper than `limit`, or npos. Brackets
/// inside texts (and comments, when they are allowed) do not count.
std::size_t TooDeepAt(std::string_view text, std::size_t limit, bool comments) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

/// Skips a comment starting at `i` (when comments are allowed); answers the offset after it,
/// or `i` when none starts there.
std::size_t SkipComment(std::string_view text, std::size_t i, bool comments) {
    if (!comments || text[i] != '/' || i + 1 >= text.size()) return i;
    if (text[i + 1] == '/') {
        const std::size_t end = text.find('\n', i);
        return end == std::string_view::npos ? text.size() : end;
    }
    if (text[i + 1] == '*') {
        const std::size_t end = text.find("*/", i + 2);
        return end == std::string_view::npos ? text.size() : end + 2;
    }
    return i;
}

/// The 0-based offset of the `ordinal`-th key (a text followed by ':') or, with `numbers`, of
/// the `ordinal`-th number, counted from 0 in reading order; the text's end when there is none.
std::size_t KeyOrNumberAt(std::string_view text, bool numbers, std::size_t ordinal, bool comments) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t after = SkipComment(text, i, comments); after != i) {
            i = after;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            if (numbers) continue;
            std::size_t j = i;
            for (;;) {
                while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r'))
                    ++j;
                if (j >= text.size()) break;
                const std::size_t after = SkipComment(text, j, comments);
                if (after == j) break;
                j = after;
            }
            if (j < text.size() && text[j] == ':' && seen++ == ordinal) return start;
        } else if (numbers && (c == '-' || (c >= '0' && c <= '9'))) {
            if (seen++ == ordinal) return i;
            while (i < text.size() && std::string_view("0123456789+-.eE").find(text[i]) != std::string_view::npos) ++i;
        } else {
            ++i;
        }
    }
    return text.size();
}

void Locate(std::string_view text, JsonTextError& error) {
    const std::size_t upTo = std::min(error.byte > 0 ? error.byte - 1 : 0, text.size());
    error.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < upTo; ++i)
        if (text[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    error.column = upTo - lineStart + 1;
}

/// The parser's description without its exception tag and its own "at line L, column C"
/// (Where() says where, for every fault).
std::string PlainWhat(std::string what) {
    if (what.rfind("[json.exception.", 0) == 0)
        if (const std::size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    if (what.rfind("parse error at line ", 0) == 0)
        if (const std::size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

}  // namespace

std::string JsonTextError::Where() const { return fmt::format("byte {}, line {}, column {}", byte, line, column); }

std::string JsonTextError::Message() const { return fmt::format("not valid JSON ({}): {}", Where(), what); }

bool ParseJsonText(std::string_view text, json& out, JsonTextError& error, bool ignoreComments, std::size_t maxBytes) {
    out = nullptr;
    if (text.size() > maxBytes) {
        error = {maxBytes + 1, 0, 0, fmt::format("the text is over the limit of {} bytes", maxBytes), "", false};
        Locate(text, error);
        return false;
    }
    if (const std::size_t deep = TooDeepAt(text, kMaxJsonDepth, ignoreComments); deep != std::string_view::npos) {
        error = {deep + 1, 0,    0, fmt::format("arrays and objects nest deeper than {} levels", kMaxJsonDepth),
                 "",       false};
        Locate(text, error);
        return false;
    }
    StrictReader reader(out);
    if (json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true, ignoreComments) &&
        reader.fault == StrictReader::Fault::None)
        return true;
    // A key is placed at its opening quote; a number, as the parser places an overflowing one,
    // at its last character.
    std::size_t byte = reader.byte;
    if (reader.fault == StrictReader::Fault::DuplicateKey)
        byte = KeyOrNumberAt(text, false, reader.ordinal, ignoreComments) + 1;
    if (reader.fault == StrictReader::Fault::Underflow)
        byte = KeyOrNumberAt(text, true, reader.ordinal, ignoreComments) + reader.token.size();
    const bool syntax = reader.fault == StrictReader::Fault::Syntax;
    error = {byte,
             0,
             0,
             reader.what.empty() ? std::string("not valid JSON") : (syntax ? PlainWhat(reader.what) : reader.what),
             reader.token,
             reader.overflow};
    Locate(text, error);
    out = nullptr;
    return false;
}

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error, std::size_t maxBytes) {
    text.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    constexpr std::size_t kChunk = 1 << 16;
    std::string chunk(kChunk, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            text.clear();
            error = fmt::format("is over the limit of {} bytes", maxBytes);
            return false;
        }
    }
    if (in.bad()) {
        text.clear();
        error = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace rf
