// The settings rows for how a person plays, played through the automation driver: each row
// steps its setting, saves it and shows it at once; the language row reads the gym again in the
// next language with the panel still open, and the next start keeps it; --lang wins over it.
#include <gtest/gtest.h>

#include "engine/core/messages.h"
#include "engine/ui/accessibility.h"
#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr const char* kRows = "Canvas/SettingsPanel/Window/PlaySettings/";

class E2eSettingsTest : public DriverSession {
protected:
    void Start(bool fresh, std::string language = {}) {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = fresh;
        o.deterministic = true;
        o.language = std::move(language);
        Open(o);
        Ask({{"cmd", "setpref"}, {"key", "TutorialShow"}, {"type", "int"}, {"value", 1}});
        Ask({{"cmd", "advance"}, {"seconds", 4}});
        Ask({{"cmd", "click"}, {"path", "Canvas/Hud/BtnSettings"}});
        Ask({{"cmd", "advance"}, {"seconds", 0.5}});
    }
    std::string Label(const std::string& row) {
        return Field(std::string(kRows) + row + "/Label", "Text", "text").get<std::string>();
    }
    void Press(const std::string& row) {
        Ask({{"cmd", "click"}, {"path", std::string(kRows) + row}});
        Ask({{"cmd", "step"}, {"frames", 2}});
    }
    double Pref(const char* key) {
        const json prefs = Ask({{"cmd", "prefs"}})["prefs"];
        return prefs.contains(key) ? prefs[key]["value"].get<double>() : -1;
    }
};

TEST_F(E2eSettingsTest, TextSizeAndReducedMotionStepSaveAndApplyAtOnce) {
    Start(true);
    EXPECT_EQ(Label("BtnTextSize"), "TEXT SIZE: 100%");
    const struct {
        double saved;
        float scale;
        const char* label;
    } steps[] = {{125, 1.25f, "TEXT SIZE: 125%"}, {150, 1.5f, "TEXT SIZE: 150%"}, {100, 1.0f, "TEXT SIZE: 100%"}};
    for (const auto& s : steps) {
        Press("BtnTextSize");
        EXPECT_EQ(Label("BtnTextSize"), s.label);
        EXPECT_EQ(Pref("TextSize"), s.saved);
        EXPECT_FLOAT_EQ(Accessibility::TextScale(), s.scale);
    }
    Press("BtnTextSize");  // 125 % kept for the next start

    EXPECT_EQ(Label("BtnMotion"), "REDUCED MOTION: OFF");
    Press("BtnMotion");
    EXPECT_EQ(Label("BtnMotion"), "REDUCED MOTION: ON");
    EXPECT_TRUE(Accessibility::ReducedMotion());
    EXPECT_EQ(Pref("ReducedMotion"), 1);

    // By keys: Down picks the first row, Down again the text size, Return steps it.
    for (const char* key : {"Down", "Down", "Return"}) {
        Ask({{"cmd", "key"}, {"key", key}});
        Ask({{"cmd", "step"}, {"frames", 1}});
    }
    EXPECT_EQ(Label("BtnTextSize"), "\u25B6 TEXT SIZE: 150% \u25C0") << "the picked row is marked by shape";
    EXPECT_EQ(Pref("TextSize"), 150);
    for (const char* key : {"Down", "Right"}) {
        Ask({{"cmd", "key"}, {"key", key}});
        Ask({{"cmd", "step"}, {"frames", 1}});
    }
    EXPECT_EQ(Pref("ReducedMotion"), 0);
    Press("BtnMotion");
    Press("BtnTextSize");
    Press("BtnTextSize");  // 125 % again, reduced motion on

    Start(false);
    EXPECT_FLOAT_EQ(Accessibility::TextScale(), 1.25f);
    EXPECT_TRUE(Accessibility::ReducedMotion());
    EXPECT_EQ(Label("BtnMotion"), "REDUCED MOTION: ON");
    Start(true);
    EXPECT_FLOAT_EQ(Accessibility::TextScale(), 1.0f) << "a fresh install starts at 100 %";
    EXPECT_FALSE(Accessibility::ReducedMotion());
}

TEST_F(E2eSettingsTest, TheLanguageRowReadsTheGymAgainInTheNextLanguageAndIsKept) {
    Start(true);
    EXPECT_EQ(Label("BtnLanguage"), "LANGUAGE: English");
    Press("BtnLanguage");
    EXPECT_EQ(Ask({{"cmd", "hello"}})["language"], "de");
    EXPECT_TRUE(Inspect("Canvas/SettingsPanel")["active"].get<bool>()) << "the panel stays open";
    EXPECT_EQ(Label("BtnLanguage"), "SPRACHE: Deutsch");
    EXPECT_EQ(Field("Canvas/Hud/BtnFight/Label", "Text", "text"), "KÄMPFEN");

    Start(false);
    EXPECT_EQ(Ask({{"cmd", "hello"}})["language"], "de") << "the choice is saved";
    Start(false, "en");
    EXPECT_EQ(Ask({{"cmd", "hello"}})["language"], "en") << "--lang wins over the saved choice";
    EXPECT_EQ(Label("BtnLanguage"), "LANGUAGE: English");
}

}  // namespace
}  // namespace rf
