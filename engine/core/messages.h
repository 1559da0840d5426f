// Messages: the texts a player reads, in the language in use. A catalogue is one gettext .po
// file (the English text is the message id); the language in use is chosen once at start and
// again when the player picks another. Names (animator states, triggers, tags, event names, log
// lines) never pass through here.
#pragma once

#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

/// One language's translations, read from a .po file.
/// - A message with an empty translation or marked fuzzy is left out: it shows in English.
/// - A message with a context (msgctxt) is kept under "context\x04id", as gettext does.
class Catalogue {
public:
    /// Parses .po text. False with `error` ("line N: what") on a malformed file; nothing is kept then.
    bool ParsePo(std::string_view text, std::string& error);
    bool LoadPo(const std::filesystem::path& file, std::string& error);

    /// The translation of `id`, or null when it has none.
    const std::string* Find(std::string_view id) const;
    /// A field of the .po header ("Language", "X-Language-Name"), empty when absent.
    std::string Header(std::string_view field) const;
    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }
    /// Every message id of the file, translated or not (a template's are all untranslated).
    const std::set<std::string, std::less<>>& Ids() const { return ids_; }

private:
    std::map<std::string, std::string, std::less<>> entries_;
    std::set<std::string, std::less<>> ids_;
    std::string header_;
};

/// Every text of `id` with accents, in brackets and about 40 % longer: the pseudo-language
/// "qps" that shows where a long translation would not fit. Placeholders ({0}, {}) stay as
/// they are.
std::string PseudoText(std::string_view id);

/// The {...} placeholders of a message, in order ("{0}", "{}"). A translation must use the
/// same set as its id.
std::vector<std::string> Placeholders(std::string_view text);

/// A language code as the catalogues are named: "pt_BR", "zh_CN", "de". A locale such as
/// "pt_BR.UTF-8@euro" loses its codeset and modifier; "C" and "POSIX" are no language (empty).
std::string LanguageOfLocale(std::string_view locale);

/// The first of `wanted` (most wanted first) that one of `available` serves: the same code,
/// else the same language in another region ("pt_PT" takes "pt_BR", "fr_CA" takes "fr").
/// Empty when none does.
std::string MatchLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& available);

/// The language in use. English (the ids themselves) until Use is called.
class Messages {
public:
    static constexpr const char* kEnglish = "en";
    static constexpr const char* kPseudo = "qps";

    /// Uses `catalogue` for `language` ("en" and "qps" need none).
    static void Use(std::string language, Catalogue catalogue = {});
    static const std::string& Language();
    /// The text of `id` in the language in use: its translation, else the id itself.
    static std::string Text(std::string_view id);
    /// Turns recording on or off: every id asked for that is not among `known` (a template's
    /// ids) is kept, so the walk over every screen finds a shown text the template misses.
    static void RecordMisses(bool on, std::set<std::string, std::less<>> known = {});
    static std::vector<std::string> Misses();

    /// The languages `dir`/LINGUAS names (else the CODE.po files there), English first; the
    /// pseudo-language not among them.
    static std::vector<std::string> Available(const std::filesystem::path& dir);
    /// The language's own name from its catalogue's header ("Deutsch"); the code when it has none.
    static std::string OwnName(const std::filesystem::path& dir, const std::string& language);
};

/// Marks a text for the message template where it is written, to be translated where it is
/// shown (a constant, a notice passed along).
constexpr const char* N_(const char* id) { return id; }

/// The text of `id` in the language in use.
inline std::string Tr(std::string_view id) { return Messages::Text(id); }
/// The same with a context, for one English text that needs two translations.
std::string TrCtx(std::string_view context, std::string_view id);

/// A text with numbers: `id` holds placeholders ("Level {0}"), each translation may order them
/// its own way. A translation whose placeholders do not format falls back to the English.
template <class... A>
std::string TrFormat(std::string_view id, A&&... a) {
    const std::string pattern = Messages::Text(id);
    try {
        return fmt::format(fmt::runtime(pattern), a...);
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(id), a...);
    }
}

}  // namespace rf
