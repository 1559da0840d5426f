// Language choice and the switch while playing.
#include "game/content/languages.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "game/content/game_content.h"

namespace rf {

// Picks the language to play in and changes it in a running game. SystemLanguages yields the
// candidates ChooseLanguage takes as `system`, and UseLanguage puts a language's catalogue into
// Messages. SwitchLanguage works on the installed GameContent: catalogue first, then the scene
// files, then the active scene, so that each step builds on the one before. English and the
// pseudo-language are used without a catalogue file, which is why the code tests for them by name.
std::filesystem::path LocaleDir(const std::filesystem::path& contentDir) { return contentDir / "locale"; }

std::vector<std::string> PlayableLanguages(const std::filesystem::path& contentDir) {
    return Messages::Available(LocaleDir(contentDir));
}

bool KnownLanguage(const std::filesystem::path& contentDir, const std::string& code) {
    if (code == Messages::kPseudo) return true;
    const std::vector<std::string> all = PlayableLanguages(contentDir);
    return std::find(all.begin(), all.end(), code) != all.end();
}

// `given` is returned unchecked, while `saved` must be in `available`; KnownLanguage is the test
// for a given code.
std::string ChooseLanguage(const std::string& given, const std::string& saved, const std::vector<std::string>& system,
                           const std::vector<std::string>& available) {
    if (!given.empty()) return given;
    if (!saved.empty() && std::find(available.begin(), available.end(), saved) != available.end()) return saved;
    const std::string matched = MatchLanguage(system, available);
    return matched.empty() ? Messages::kEnglish : matched;
}

// An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES unset, LANG de_AT.UTF-8 and
// LANGUAGE fr::en the result is de_AT.UTF-8, fr, en.
std::vector<std::string> SystemLanguages(const std::function<const char*(const char*)>& env) {
    std::vector<std::string> out;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(name);
        if (v && *v) {
            out.emplace_back(v);  // the first one set decides the locale, as POSIX says
            break;
        }
    }
    if (const char* list = env("LANGUAGE"); list && *list) {
        std::stringstream s(list);
        for (std::string item; std::getline(s, item, ':');)
            if (!item.empty()) out.push_back(item);
    }
    return out;
}

bool UseLanguage(const std::filesystem::path& contentDir, const std::string& language, std::string& error) {
    if (language == Messages::kEnglish || language == Messages::kPseudo) {
        Messages::Use(language);
        return true;
    }
    Catalogue c;
    if (!c.LoadPo(LocaleDir(contentDir) / (language + ".po"), error)) {
        Messages::Use(Messages::kEnglish);
        return false;
    }
    Messages::Use(language, std::move(c));
    return true;
}

namespace {

std::function<void(const std::string&)>& SwitchHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetLanguageSwitchHook(std::function<void(const std::string& language)> hook) { SwitchHook() = std::move(hook); }

// Asking for the language already in use succeeds without saving or reloading anything.
bool SwitchLanguage(const std::string& language) {
    GameContent* content = GameContent::Current();
    if (!content || !KnownLanguage(content->Dir(), language)) return false;
    if (language == Messages::Language()) return true;
    std::error_code ec;
    const bool atHand = language == Messages::kEnglish || language == Messages::kPseudo ||
                        std::filesystem::is_regular_file(LocaleDir(content->Dir()) / (language + ".po"), ec);
    if (!atHand && SwitchHook()) {
        // Saved before the hook runs, because the hook may start the game again, and that start
        // needs the new choice.
        PlayerPrefs::SetString(kLanguageKey, language);
        SwitchHook()(language);
        return true;
    }
    std::string error;
    if (!UseLanguage(content->Dir(), language, error)) {
        Debug::Error("language {} not used: {}", language, error);
        return false;
    }
    // The pseudo-language is not saved, so the stored choice stays as it was.
    if (language != Messages::kPseudo) PlayerPrefs::SetString(kLanguageKey, language);
    ContentErrors errors;
    if (!content->ReloadSceneFiles(errors)) {
        for (const ContentError& e : errors.All()) Debug::LogError(e.Text());
        return false;
    }
    // Reloaded last, so that the scene is built from the files just read again.
    SceneManager::LoadScene(SceneManager::ActiveSceneIndex());
    return true;
}

}  // namespace rf
