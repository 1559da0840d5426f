// The .po reader, the pseudo-language and the language in use.
#include "engine/core/messages.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace rf {
namespace {

// Reads a "..." literal with C escapes starting at s[i] == '"'; false on a malformed one.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default: return false;
        }
    }
    return false;
}

std::string_view TrimPo(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

struct MessagesState {
    std::mutex mutex;
    std::string language = Messages::kEnglish;
    Catalogue catalogue;
    bool recording = false;
    std::set<std::string, std::less<>> known;
    std::set<std::string> misses;
};

MessagesState& CurrentMessages() {
    static MessagesState s;
    return s;
}

// Accented stand-ins for ASCII letters, each a letter DejaVu Sans draws.
const char* Accented(char c) {
    static const char* const kUpper[26] = {"Å", "Ɓ", "Ç", "Đ", "Ê", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                           "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ŧ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    static const char* const kLower[26] = {"å", "ƀ", "ç", "đ", "é", "ƒ", "ĝ", "ĥ", "î", "ĵ", "ķ", "ĺ", "ṁ",
                                           "ñ", "ö", "þ", "ǫ", "ŕ", "š", "ŧ", "û", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
    if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
    return nullptr;
}

}  // namespace

bool Catalogue::ParsePo(std::string_view text, std::string& error) {
    std::map<std::string, std::string, std::less<>> entries;
    std::set<std::string, std::less<>> ids;
    std::string header;
    std::string ctx, id, str, scratch;
    bool hasCtx = false, hasId = false, hasStr = false, fuzzy = false, plural = false;
    std::string* last = nullptr;
    auto flush = [&] {
        if (hasId && hasStr && !fuzzy && !plural) {
            const std::string key = hasCtx ? ctx + '\x04' + id : id;
            if (id.empty() && !hasCtx)
                header = str;
            else
                ids.insert(key);
            if (!id.empty() && !str.empty()) entries[key] = str;
        }
        ctx.clear();
        id.clear();
        str.clear();
        hasCtx = hasId = hasStr = fuzzy = plural = false;
        last = nullptr;
    };
    int lineNo = 0, idLine = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = TrimPo(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (line.empty()) {
            if (end >= text.size()) break;
            continue;
        }
        if (line[0] == '#') {
            if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos) {
                if (hasStr) flush();
                fuzzy = true;
            } else if (hasStr) {
                flush();
            }
            continue;
        }
        std::size_t i = 0;
        if (line[0] == '"') {
            if (!last) return fail("a text continues no keyword");
            if (!ReadQuoted(line, i, *last) || !TrimPo(line.substr(i)).empty()) return fail("malformed text");
            continue;
        }
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        if (space == std::string_view::npos) return fail("a keyword without its text");
        i = space;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string value;
        if (!ReadQuoted(line, i, value) || !TrimPo(line.substr(i)).empty()) return fail("malformed text");
        if (word == "msgctxt") {
            if (hasStr) flush();
            if (hasCtx || hasId) return fail("msgctxt out of place");
            hasCtx = true;
            ctx = std::move(value);
            last = &ctx;
        } else if (word == "msgid") {
            if (hasStr) flush();
            if (hasId) return fail("a second msgid");
            hasId = true;
            idLine = lineNo;
            id = std::move(value);
            last = &id;
        } else if (word == "msgid_plural") {
            if (!hasId) return fail("msgid_plural without msgid");
            plural = true;  // plural forms are not used by the game's texts: such an entry is skipped
            scratch.clear();
            last = &scratch;
        } else if (word == "msgstr" || word.rfind("msgstr[", 0) == 0) {
            if (!hasId) return fail("msgstr without msgid");
            if (hasStr && !plural) return fail("a second msgstr");
            hasStr = true;
            if (plural) {
                scratch.clear();
                last = &scratch;
            } else {
                str = std::move(value);
                last = &str;
            }
        } else {
            return fail("unknown keyword '" + std::string(word) + "'");
        }
        if (end >= text.size()) break;
    }
    if (hasId && !hasStr) {
        error = "line " + std::to_string(idLine) + ": msgid without msgstr";
        return false;
    }
    flush();
    entries_ = std::move(entries);
    ids_ = std::move(ids);
    header_ = std::move(header);
    return true;
}

bool Catalogue::LoadPo(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (!ParsePo(s.str(), error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

const std::string* Catalogue::Find(std::string_view id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string Catalogue::Header(std::string_view field) const {
    std::size_t pos = 0;
    while (pos < header_.size()) {
        const std::size_t end = std::min(header_.find('\n', pos), header_.size());
        const std::string_view line(header_.data() + pos, end - pos);
        if (line.size() > field.size() && line.substr(0, field.size()) == field && line[field.size()] == ':')
            return std::string(TrimPo(line.substr(field.size() + 1)));
        pos = end + 1;
    }
    return {};
}

std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        if (text[i] != '{') continue;
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) break;
        out.emplace_back(text.substr(i, close - i + 1));
        i = close;
    }
    return out;
}

std::string PseudoText(std::string_view id) {
    if (id.empty()) return {};
    std::string out = "[";
    int chars = 0;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (c == '{') {  // a placeholder goes through untouched
            const std::size_t close = id.find('}', i);
            if (close != std::string_view::npos) {
                out.append(id.substr(i, close - i + 1));
                i = close;
                continue;
            }
        }
        if (const char* a = Accented(c))
            out += a;
        else
            out += c;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;  // characters, not bytes
    }
    // About 40 % longer: two characters are the brackets, the rest is padding after the text.
    const int extra = std::max(0, (chars * 2 + 4) / 5 - 2);
    for (int k = 0; k < extra; ++k) out += (k % 2 == 0) ? "~" : "·";
    out += "]";
    return out;
}

std::string LanguageOfLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string out(locale);
    std::replace(out.begin(), out.end(), '-', '_');  // the page's "pt-BR"
    const std::size_t bar = out.find('_');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (bar == std::string::npos || i < bar)
            out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (i > bar)
            out[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    for (const char c : out)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return {};
    return out;
}

std::string MatchLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& available) {
    auto base = [](const std::string& code) { return code.substr(0, code.find('_')); };
    for (const std::string& raw : wanted) {
        const std::string w = LanguageOfLocale(raw);
        if (w.empty()) continue;
        if (std::find(available.begin(), available.end(), w) != available.end()) return w;
        for (const std::string& a : available)
            if (base(a) == base(w)) return a;
    }
    return {};
}

void Messages::Use(std::string language, Catalogue catalogue) {
    MessagesState& s = CurrentMessages();
    std::lock_guard lock(s.mutex);
    s.language = std::move(language);
    s.catalogue = std::move(catalogue);
}

const std::string& Messages::Language() { return CurrentMessages().language; }

std::string Messages::Text(std::string_view id) {
    // A text without a letter ("+", "?", "100") reads the same in every language.
    const bool letters = std::any_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    });
    if (!letters) return std::string(id);
    MessagesState& s = CurrentMessages();
    std::lock_guard lock(s.mutex);
    if (s.recording && !id.empty() && !s.known.count(id)) s.misses.emplace(id);
    if (id.empty()) return {};
    if (s.language == kPseudo) return PseudoText(id);
    const std::string* t = s.catalogue.Find(id);
    return t ? *t : std::string(id);
}

void Messages::RecordMisses(bool on, std::set<std::string, std::less<>> known) {
    MessagesState& s = CurrentMessages();
    std::lock_guard lock(s.mutex);
    s.recording = on;
    s.known = std::move(known);
    s.misses.clear();
}

std::vector<std::string> Messages::Misses() {
    MessagesState& s = CurrentMessages();
    std::lock_guard lock(s.mutex);
    return {s.misses.begin(), s.misses.end()};
}

std::vector<std::string> Messages::Available(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    // The LINGUAS file names them, as gettext's convention has it (the page fetches a
    // catalogue only when it is needed, so the files themselves are not all at hand).
    if (std::ifstream linguas(dir / "LINGUAS"); linguas) {
        for (std::string line; std::getline(linguas, line);) {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            for (std::string code; words >> code;)
                if (LanguageOfLocale(code) == code) out.push_back(code);
        }
    } else {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".po") out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    out.insert(out.begin(), kEnglish);
    return out;
}

std::string Messages::OwnName(const std::filesystem::path& dir, const std::string& language) {
    if (language == kEnglish) return "English";
    if (language == kPseudo) return "[Þšéûđö]";
    Catalogue c;
    std::string error;
    if (!c.LoadPo(dir / (language + ".po"), error)) return language;
    const std::string name = c.Header("X-Language-Name");
    return name.empty() ? language : name;
}

std::string TrCtx(std::string_view context, std::string_view id) {
    std::string key(context);
    key += '\x04';
    key += id;
    if (Messages::Language() == Messages::kPseudo) {
        Messages::Text(key);  // recorded like any other text
        return PseudoText(id);
    }
    const std::string t = Messages::Text(key);
    return t == key ? std::string(id) : t;
}

}  // namespace rf
