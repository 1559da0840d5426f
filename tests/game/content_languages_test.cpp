// Which language a player gets, and the shipped catalogues read as the game reads them.
#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/messages.h"
#include "game/content/check_data.h"
#include "game/content/languages.h"

namespace rf {
namespace {

// Tests the choice of a language from plain arguments, then reads the catalogues in the data
// folder beside the tests folder. UseLanguage switches a choice shared by the whole process, which
// Tr and Messages::Language then follow, so the test that switches it ends on English. The test
// with broken catalogues edits a temporary copy and leaves the shared folder as it is.
const std::filesystem::path kContent = std::filesystem::path(RINGFORGE_TEST_DIR).parent_path() / "data";

TEST(LanguagesTest, TheCommandLineThenTheSavedChoiceThenTheSystem) {
    const std::vector<std::string> have = {"en", "de", "ru"};
    const struct {
        const char* given;
        const char* saved;
        std::vector<std::string> system;
        const char* want;
    } cases[] = {
        {"ru", "de", {"de_DE"}, "ru"},    // --lang wins
        {"", "de", {"ru_RU"}, "de"},      // then what the player picked
        {"", "xx", {"ru_RU"}, "ru"},      // a saved language the content no longer has
        {"", "", {"ru_RU.UTF-8"}, "ru"},  // then the system
        {"", "", {"ja_JP"}, "en"},        // else English
        {"", "", {}, "en"},
    };
    // A system locale matches by its language part: "ru_RU.UTF-8" picks "ru" from the list.
    for (const auto& c : cases) EXPECT_EQ(ChooseLanguage(c.given, c.saved, c.system, have), c.want);
}

TEST(LanguagesTest, TheDesktopReadsTheLocaleVariablesInPosixOrderThenLanguage) {
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> want;
    } cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, {"de_DE.UTF-8"}},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, {"fr_FR"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru:pt_BR"}}, {"C.UTF-8", "ru", "pt_BR"}},
        {{{"LC_ALL", ""}, {"LANG", "es_ES"}}, {"es_ES"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // Stands in for getenv, with null for an unset variable, so the process environment plays
        // no part. The returned pointer refers to the case's own map, which outlives the call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SystemLanguages(env), c.want);
    }
}

TEST(LanguagesTest, ShippedCataloguesKeepEveryPlaceholderAndNameThemselves) {
    const std::vector<std::string> all = PlayableLanguages(kContent);
    ASSERT_GE(all.size(), 7u) << "English and at least six translations";
    EXPECT_EQ(all.front(), "en");
    for (const std::string& lang : all) {
        // English is the source text of the messages, so it has no translation to compare here.
        if (lang == "en") continue;
        SCOPED_TRACE(lang);
        Catalogue c;
        std::string error;
        ASSERT_TRUE(c.LoadPo(LocaleDir(kContent) / (lang + ".po"), error)) << error;
        EXPECT_FALSE(c.Header("X-Language-Name").empty());
        EXPECT_EQ(c.Header("Language"), lang);
        for (const auto& [id, text] : c.Entries()) {
            std::vector<std::string> a = Placeholders(id), b = Placeholders(text);
            // Sorted because a translation may put the placeholders in another order: {1} before
            // {0} is fine, a lost {1} is not.
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << "\"" << id << "\" -> \"" << text << "\"";
        }
    }
    EXPECT_TRUE(KnownLanguage(kContent, "qps"));
    EXPECT_FALSE(KnownLanguage(kContent, "xx"));
    EXPECT_EQ(Messages::OwnName(LocaleDir(kContent), "de"), "Deutsch");
}

TEST(LanguagesTest, AMissingCatalogueLeavesEnglish) {
    std::string error;
    EXPECT_FALSE(UseLanguage(kContent, "xx", error));
    EXPECT_EQ(Messages::Language(), "en");
    // Checked before the next call, which reuses the same string.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(UseLanguage(kContent, "de", error)) << error;
    EXPECT_EQ(Tr("FIGHT"), "KÄMPFEN");
    // Back to English, or later tests in this process would read German.
    EXPECT_TRUE(UseLanguage(kContent, "en", error));
    EXPECT_EQ(Tr("FIGHT"), "FIGHT");
}

TEST(LanguagesTest, CheckDataNamesABrokenCatalogue) {
    const struct {
        const char* name;
        // The first change is a well-formed entry that loses {0}; the second leaves its last quote
        // open, so the file cannot be read as a catalogue.
        std::string change;  // appended to de.po
        const char* said;
    } cases[] = {
        {"a dropped placeholder", "msgid \"Round {0}\"\nmsgstr \"Runde\"\n", "does not keep the placeholders"},
        {"a malformed entry", "msgid \"Round\"\nmsgstr \"Runde\n", "locale/de.po"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps test runs at the same time out of each other's folder.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("ringforge-po-check-" + std::to_string(::getpid()));
        // Clears what an interrupted run may have left, since the copy below fails on files that
        // already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(kContent, dir, std::filesystem::copy_options::recursive);
        // The leading newline keeps the entry off the file's last line. The temporary stream
        // closes at the end of the statement, so the text is on disk before the check.
        std::ofstream(dir / "locale" / "de.po", std::ios::app) << "\n" << c.change;
        std::ostringstream out, err;
        EXPECT_EQ(CheckDataCommand(dir, out, err), 1);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace rf
