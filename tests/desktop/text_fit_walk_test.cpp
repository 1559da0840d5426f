// Every screen in every language, and in the long pseudo-language: each label fits its rect at
// no less than its least size, no character lacks a font, and everything shown comes from the
// message template. Played through the automation driver headless, measured with the fonts
// and the fitting the renderer draws with (no GL).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/automation/driver.h"
#include "app/render/text_cache.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/ui/accessibility.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measure.h"
#include "game/content/languages.h"

namespace rf {
namespace {

using nlohmann::json;

// Found from the test directory's own path: a test directory of /x/tests gives /x/data. The
// sessions and the message template are both read from here.
const std::filesystem::path kContent = std::filesystem::path(RINGFORGE_TEST_DIR).parent_path() / "data";
constexpr const char* kPunch = "Canvas/Hud/FightinArea/BtnPunch";
// A prefix, not a whole path: the slot's number is put on its end, so "{}0/#0" becomes
// "Canvas/Hud/MergeDisplay/MergeArea/Slot0/#0".
constexpr const char* kSlots = "Canvas/Hud/MergeDisplay/MergeArea/Slot";

// Climbs from the object to its root, putting each parent's name in front, so the result reads
// root first like the paths in the driver's requests. A root gives just its own name.
std::string PathOf(const SceneObject& o) {
    std::string p = o.Name();
    for (const Transform* t = o.transform()->Parent(); t; t = t->Parent()) p = t->gameObject()->Name() + "/" + p;
    return p;
}

// One play-through in one language, on a driver session of its own. The test checks Ok() first,
// then steers with Ask and calls Measure at each stop; the problems pile up in `failures`, which
// is read once the walk is over.
class TextFitWalk {
public:
    TextFitWalk(const std::string& language, std::filesystem::path dir) : language_(language) {
        SessionOptions o;
        o.dataDir = std::move(dir);
        o.contentDir = kContent;
        o.fresh = true;
        o.language = language_;
        o.deterministic = true;
        driver_ = std::make_unique<Driver>(o);
    }
    bool Ok() const { return driver_->Ok(); }
    json Ask(const json& req) { return driver_->Handle(req.dump()); }
    // An answer without the field counts as not active, so a path can be polled before its object
    // is there.
    bool Active(const std::string& path) {
        return Ask({{"cmd", "find"}, {"path", path}}).value("activeInHierarchy", false);
    }

    /// Measures every label of the loaded scenes, shown or not (a panel's fixed texts are
    /// measured before it opens); `where` names the stop in the failures.
    void Measure(const std::string& where) {
        Engine& engine = driver_->Session().GetEngine();
        // Both scenes are asked for anew at each stop, because a load request in between may have
        // changed the active one.
        for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
            for (const auto& root : scene->Roots())
                for (Text* t : root->GetComponentsInChildren<Text>(true)) Check(*t, where);
    }

    std::vector<std::string> failures;
    int measured = 0;

private:
    void Check(const Text& t, const std::string& where) {
        const std::optional<TextFitInfo> fit = TextMeasure::Measure(t);
        if (!fit) return;
        // Counted before the repeat check below, so a label met at ten stops adds ten. The test's
        // lower bound on `measured` relies on this.
        ++measured;
        const std::string at = fmt::format("{} {}: \"{}\"", language_, PathOf(*t.gameObject()), t.text);
        if (!checked_.insert(at).second) return;  // once per label and text, at its first stop
        (void)where;
        if (fit->overflows) {
            const Rect r = t.rectTransform()->LocalRect();
            Fail(at + fmt::format(" overflows its {:.0f} x {:.0f} rect at size {}", r.width, r.height, t.fontSize));
        }
        if (fit->missingGlyphs > 0) Fail(at + fmt::format(" has {} character(s) no font draws", fit->missingGlyphs));
        // In the pseudo-language a shown text that did not pass through the catalogue stands
        // out: it has no brackets. Amounts ("1.5K", "+300", "00:04:59") are the same everywhere.
        static const std::regex amount(R"(^[+\-x]?[0-9][0-9.,:]*\s?[A-Za-z]{0,2}$)");
        // Only ASCII letters count. Masking keeps the argument of isalpha in its valid range, but
        // it also turns a UTF-8 byte such as 0xC3 into 0x43, the letter C; the second test throws
        // those bytes out.
        const bool letters =
            std::any_of(t.text.begin(), t.text.end(), [](char c) { return std::isalpha(c & 0x7F) && !(c & 0x80); });
        // The amount pattern matters for texts with a few letters: "1.5K" matches and is let
        // through, while "10 min" has three letters after the number and would be reported. Texts
        // without letters never get this far.
        if (language_ == Messages::kPseudo && t.gameObject()->ActiveInHierarchy() && letters &&
            t.text.find('[') == std::string::npos && !std::regex_match(t.text, amount))
            Fail(at + " is shown without passing through the message catalogue");
    }
    void Fail(const std::string& what) {
        if (seen_.insert(what).second) failures.push_back(what);
    }

    std::string language_;
    std::unique_ptr<Driver> driver_;
    std::set<std::string> seen_;
    std::set<std::string> checked_;
};

TEST(TextFitWalkTest, EveryScreenFitsInEveryLanguageAndThePseudoLanguage) {
    InstallTextMeasure();
    Debug::SetConsole(false);
    Catalogue pot;
    std::string error;
    // The template's ids are what every run's shown messages are compared with, so nothing can be
    // judged without it and the test stops here.
    ASSERT_TRUE(pot.LoadPo(LocaleDir(kContent) / "ringforge.pot", error)) << error;
    // Every language at 100 %, then the longest ones at the largest text size.
    std::vector<std::pair<std::string, float>> runs;
    for (const std::string& l : PlayableLanguages(kContent)) runs.emplace_back(l, 1.0f);
    runs.emplace_back(Messages::kPseudo, 1.0f);
    runs.emplace_back("de", 1.5f);
    runs.emplace_back(Messages::kPseudo, 1.5f);
    // The process id keeps test processes running at the same time apart. Below it each run has
    // its own directory, named by language and scale ("de1.500000"), so the pseudo-language's two
    // runs do not share data.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ringforge-fit-walk-" + std::to_string(::getpid()));

    std::vector<std::string> failures;
    for (const auto& [lang, scale] : runs) {
        SCOPED_TRACE(lang + " at " + std::to_string(scale));
        // Switched on before the session is built, so that messages looked up while it starts are
        // recorded too.
        Messages::RecordMisses(true, pot.Ids());
        TextFitWalk walk(lang, root / (lang + std::to_string(scale)));
        ASSERT_TRUE(walk.Ok());
        Accessibility::SetTextScale(scale);
        // A refused request is reported with its answer but does not end the walk, so the later
        // stops are still measured. An answer without "ok" counts as refused.
        auto ask = [&](const json& req) {
            const json a = walk.Ask(req);
            EXPECT_TRUE(a.value("ok", false)) << req.dump() << " -> " << a.dump();
            return a;
        };
        auto advance = [&](double s) { ask({{"cmd", "advance"}, {"seconds", s}}); };
        auto click = [&](const char* path) { ask({{"cmd", "click"}, {"path", path}}); };
        ask({{"cmd", "screen"}, {"width", 390}, {"height", 844}});  // a phone
        ask({{"cmd", "setpref"}, {"key", "TutorialShow"}, {"type", "int"}, {"value", 1}});

        // The gym and its screens.
        advance(4);
        walk.Measure("gym");
        for (const char* button : {"Canvas/Hud/BtnSettings", "Canvas/Hud/BtnShop", "Canvas/Hud/BtnWheel"}) {
            click(button);
            advance(1.2);
            walk.Measure(button);
            ask({{"cmd", "key"}, {"key", "Escape"}});
            advance(0.6);
        }
        click("Canvas/Hud/BtnCollection");
        advance(0.3);
        // Formula 0 is opened through a different method from the other three, which are shown as
        // locked.
        for (int id : {0, 3, 12, 29}) {  // an unlocked formula and locked ones of each kind
            ask({{"cmd", "call"},
                 {"path", "Canvas/Collection"},
                 {"component", "UICollection"},
                 {"method", id == 0 ? "ShowFormula" : "ShowLockFormula"},
                 {"args", {id}}});
            advance(0.2);
            walk.Measure(fmt::format("formula {}", id));
        }
        ask({{"cmd", "key"}, {"key", "Escape"}});
        ask({{"cmd", "key"}, {"key", "Escape"}});
        advance(0.3);

        // The run, the board and the first fight, won.
        ask({{"cmd", "load"}, {"index", 2}});
        advance(3.4);
        walk.Measure("board");
        advance(4);
        // The order of the two drags matters: the first drops slot 0's item on slot 1, and the
        // second takes what is then in slot 1 to the weapon slot.
        ask({{"cmd", "drag"},
             {"from", {{"path", fmt::format("{}0/#0", kSlots)}}},
             {"to", {{"path", fmt::format("{}1", kSlots)}}},
             {"frames", 12}});
        ask({{"cmd", "drag"},
             {"from", {{"path", fmt::format("{}1/#0", kSlots)}}},
             {"to", {{"path", "Canvas/Hud/MergeDisplay/WeaponSlot"}}},
             {"frames", 12}});
        advance(0.6);
        walk.Measure("fight");
        // Measured after each call, so the labels are checked with the panel just opened and again
        // just closed.
        for (const char* op : {"Open", "Close"}) {
            ask({{"cmd", "call"},
                 {"path", "Canvas/SettingFightPanel"},
                 {"component", "UISettingFight"},
                 {"method", op}});
            ask({{"cmd", "step"}});
            walk.Measure("fight settings");
        }
        // At most 1800 rounds of 2 frames, 3600 in all, so a fight that is never won ends in the
        // failed expectation below instead of an endless loop.
        for (int i = 0; i < 1800 && !walk.Active("Canvas/WinPanel"); ++i) {
            // Sent with walk.Ask rather than `ask`, so a punch that is refused is not counted as a
            // problem.
            if (walk.Active(kPunch)) walk.Ask({{"cmd", "click"}, {"path", kPunch}});
            walk.Ask({{"cmd", "step"}, {"frames", 2}});
        }
        EXPECT_TRUE(walk.Active("Canvas/WinPanel")) << "the first fight is won";
        advance(0.5);
        walk.Measure("win");

        EXPECT_GT(walk.measured, 500) << "every stop measures the scene's labels";
        failures.insert(failures.end(), walk.failures.begin(), walk.failures.end());
        // A message can be missing from the template even when its label fits, so these are added
        // to the walk's own failures, under the run's language.
        for (const std::string& m : Messages::Misses())
            failures.push_back(lang + ": \"" + m +
                               "\" is shown but not in data/locale/ringforge.pot "
                               "(run scripts/extract-messages.py)");
        Messages::RecordMisses(false);
        // Recording and text scale are static settings that outlive the walk, so both are put back
        // for the next run and for later tests.
        Accessibility::SetTextScale(1.0f);
    }
    // Done after the loop, when every walk and its driver have been destroyed and no session still
    // uses these directories.
    std::filesystem::remove_all(root);
    std::string all;
    for (const std::string& f : failures) all += "\n  " + f;
    // One expectation for all runs, so a single failure lists the problems of every language
    // together.
    EXPECT_TRUE(failures.empty()) << failures.size() << " problem(s):" << all;
}

}  // namespace
}  // namespace rf
