// Languages: which catalogues the content holds, which one a player gets (the command line,
// then the choice saved in settings, then the system's languages, then English) and the switch
// to another while playing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rf {

/// The settings key of the language the player picked in the settings panel.
inline constexpr const char* kLanguageKey = "Language";

/// The catalogues' folder of a content folder: CODE.po files and the template ringforge.pot.
std::filesystem::path LocaleDir(const std::filesystem::path& contentDir);
/// The languages a player may pick: English first, then each catalogue of the content.
std::vector<std::string> PlayableLanguages(const std::filesystem::path& contentDir);
/// True for a code --lang accepts: a playable language or the pseudo-language "qps".
bool KnownLanguage(const std::filesystem::path& contentDir, const std::string& code);

/// The language to play in: `given` (--lang) when set, else `saved` when it is still playable,
/// else the first of `system` that a catalogue serves, else English.
std::string ChooseLanguage(const std::string& given, const std::string& saved, const std::vector<std::string>& system,
                           const std::vector<std::string>& available);

/// The desktop's languages, most wanted first: the locale of LC_ALL, else LC_MESSAGES, else LANG,
/// then each of LANGUAGE's colon-separated list. `env` reads a variable (null when unset).
std::vector<std::string> SystemLanguages(const std::function<const char*(const char*)>& env);

/// Reads `language`'s catalogue and makes it the one in use. A missing or malformed catalogue
/// leaves English in use; false with `error` then.
bool UseLanguage(const std::filesystem::path& contentDir, const std::string& language, std::string& error);

/// Switches the running game to `language`: saved in settings, the catalogue used, the scene
/// files read again and the active scene reloaded in it. False (and nothing changes) for a
/// language the content lacks.
bool SwitchLanguage(const std::string& language);

/// Where the catalogues are fetched on demand (the page), switching needs the front-end: with
/// a hook set, a language whose catalogue is not at hand is saved and handed to it (the page
/// starts again in it). Empty: no hook.
void SetLanguageSwitchHook(std::function<void(const std::string& language)> hook);

}  // namespace rf
