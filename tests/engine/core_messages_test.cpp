// The message catalogue: reading .po files, the pseudo-language, and locale names matched to
// the catalogues the game has.
#include <gtest/gtest.h>

#include "engine/core/messages.h"

namespace rf {
namespace {

struct PoCase {
    const char* name;
    const char* po;
    const char* id;
    const char* want;  // null: no translation
};

TEST(CatalogueTest, ReadsTranslationsAsGettextWritesThem) {
    const PoCase cases[] = {
        {"plain", "msgid \"FIGHT\"\nmsgstr \"KÄMPFEN\"\n", "FIGHT", "KÄMPFEN"},
        {"continued lines", "msgid \"\"\n\"Tap to \"\n\"continue\"\nmsgstr \"Tippen\"\n\" zum Weitermachen\"\n",
         "Tap to continue", "Tippen zum Weitermachen"},
        {"escapes", "msgid \"a\\\"b\\nc\\\\\"\nmsgstr \"x\\ty\"\n", "a\"b\nc\\", "x\ty"},
        {"empty translation shows English", "msgid \"SHOP\"\nmsgstr \"\"\n", "SHOP", nullptr},
        {"fuzzy is left out", "#, fuzzy\nmsgid \"SHOP\"\nmsgstr \"LADEN\"\n", "SHOP", nullptr},
        {"context keeps its own entry", "msgctxt \"wheel\"\nmsgid \"SPIN\"\nmsgstr \"DREHEN\"\n", "wheel\x04SPIN",
         "DREHEN"},
        {"comments and blank lines",
         "# a translator's note\n#: data/scenes/gym.json\n\nmsgid \"ON\"\nmsgstr \"AN\"\n\n", "ON", "AN"},
        {"plural entries are skipped", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n", "a",
         nullptr},
        {"windows line ends", "msgid \"ON\"\r\nmsgstr \"AN\"\r\n", "ON", "AN"},
    };
    for (const PoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue cat;
        std::string error;
        ASSERT_TRUE(cat.ParsePo(c.po, error)) << error;
        const std::string* got = cat.Find(c.id);
        if (c.want) {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, c.want);
        } else {
            EXPECT_EQ(got, nullptr);
        }
    }
}

TEST(CatalogueTest, RefusesMalformedFilesNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "line 2"},
        {"msgid \"a\"\n", "line 1"},
        {"msgstr \"b\"\n", "line 1"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "line 3"},
        {"\"dangling\"\n", "line 1"},
        {"msgid \"a\"\nmsgtxt \"b\"\n", "line 2"},
        {"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1"},
    };
    for (const auto& [po, where] : cases) {
        SCOPED_TRACE(po);
        Catalogue cat;
        std::string error;
        ASSERT_TRUE(cat.ParsePo("msgid \"keep\"\nmsgstr \"kept\"\n", error));
        EXPECT_FALSE(cat.ParsePo(po, error));
        EXPECT_NE(error.find(where), std::string::npos) << error;
        EXPECT_NE(cat.Find("keep"), nullptr) << "a refused file leaves the catalogue as it was";
    }
}

TEST(CatalogueTest, HeaderFieldsAndEveryIdOfATemplate) {
    Catalogue cat;
    std::string error;
    ASSERT_TRUE(
        cat.ParsePo("msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"X-Language-Name: Deutsch\\n\"\n\n"
                    "msgid \"A\"\nmsgstr \"\"\n\nmsgid \"B\"\nmsgstr \"b\"\n",
                    error))
        << error;
    EXPECT_EQ(cat.Header("X-Language-Name"), "Deutsch");
    EXPECT_EQ(cat.Header("Language"), "de");
    EXPECT_EQ(cat.Header("Missing"), "");
    EXPECT_EQ(cat.Ids().size(), 2u);
    EXPECT_EQ(cat.Entries().size(), 1u);
}

TEST(MessagesTest, PseudoTextIsLongerBracketedAndKeepsPlaceholders) {
    for (const char* id : {"FIGHT", "Level {0}", "Leave the fight? The level's reward is lost.", "{0}s"}) {
        SCOPED_TRACE(id);
        const std::string p = PseudoText(id);
        EXPECT_EQ(p.front(), '[');
        EXPECT_EQ(p.back(), ']');
        EXPECT_EQ(Placeholders(p), Placeholders(id));
        const std::size_t letters = std::string(id).size();
        // Counted in characters, not bytes: accented letters take two bytes each.
        std::size_t chars = 0;
        for (const unsigned char c : p) chars += (c & 0xC0) != 0x80;
        if (letters >= 5) EXPECT_GE(static_cast<double>(chars), 1.3 * static_cast<double>(letters));
    }
    EXPECT_EQ(PseudoText(""), "");
    EXPECT_NE(PseudoText("FIGHT").find("Ƒ"), std::string::npos);
}

TEST(MessagesTest, TheLanguageInUseTranslatesFormatsAndFallsBack) {
    Catalogue de;
    std::string error;
    ASSERT_TRUE(
        de.ParsePo("msgid \"Level {0}\"\nmsgstr \"Stufe {0}\"\n"
                   "msgid \"{0} of {1}\"\nmsgstr \"{1}: {0}\"\n"
                   "msgid \"Lvl: {0}\"\nmsgstr \"Stufe {0} {1}\"\n",
                   error));
    Messages::Use("de", de);
    EXPECT_EQ(Messages::Language(), "de");
    EXPECT_EQ(TrFormat("Level {0}", 3), "Stufe 3");
    EXPECT_EQ(TrFormat("{0} of {1}", 1, 5), "5: 1") << "a translation may order the numbers its own way";
    EXPECT_EQ(TrFormat("Lvl: {0}", 2), "Lvl: 2") << "a translation that does not format falls back to English";
    EXPECT_EQ(Tr("SHOP"), "SHOP");
    Messages::Use(Messages::kPseudo);
    EXPECT_EQ(TrFormat("Level {0}", 7).find("7") != std::string::npos, true);
    Messages::Use(Messages::kEnglish);
    EXPECT_EQ(TrFormat("Level {0}", 7), "Level 7");
}

TEST(MessagesTest, RecordsShownTextsTheTemplateLacks) {
    Messages::Use(Messages::kEnglish);
    Messages::RecordMisses(true, {"FIGHT"});
    Tr("FIGHT");
    Tr("NEW TEXT");
    TrFormat("Level {0}", 2);
    Messages::RecordMisses(false);
    // Turning recording off clears what was kept: read it before.
    Messages::RecordMisses(true, {"FIGHT"});
    Tr("NEW TEXT");
    EXPECT_EQ(Messages::Misses(), std::vector<std::string>{"NEW TEXT"});
    Messages::RecordMisses(false);
}

TEST(MessagesTest, LocalesMatchTheCataloguesThereAre) {
    EXPECT_EQ(LanguageOfLocale("pt_BR.UTF-8"), "pt_BR");
    EXPECT_EQ(LanguageOfLocale("de_DE@euro"), "de_DE");
    EXPECT_EQ(LanguageOfLocale("zh-cn"), "zh_CN");
    EXPECT_EQ(LanguageOfLocale("C.UTF-8"), "");
    EXPECT_EQ(LanguageOfLocale("POSIX"), "");
    EXPECT_EQ(LanguageOfLocale("../../x"), "");
    const std::vector<std::string> have = {"en", "de", "fr", "pt_BR", "zh_CN"};
    const struct {
        std::vector<std::string> wanted;
        const char* got;
    } cases[] = {
        {{"de_AT.UTF-8"}, "de"},    {{"pt_PT"}, "pt_BR"}, {{"pt_BR"}, "pt_BR"}, {{"zh-CN", "en-US"}, "zh_CN"},
        {{"ja_JP", "fr_CA"}, "fr"}, {{"C", "de"}, "de"},  {{"ja"}, ""},         {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchLanguage(c.wanted, have), c.got);
}

}  // namespace
}  // namespace rf
