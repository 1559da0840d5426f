// Every control a player touches takes a finger: the driver's `find` rect (where a finger
// touches) of each shown button, board slot and item on the screens a player meets, at a small
// and a common phone's portrait size and in landscape, one point a pixel.
#include <string>
#include <vector>

#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

constexpr double kMinTouch = 44;  // points; the engine gives a control 48 where it can
constexpr const char* kSlots = "Canvas/Hud/MergeDisplay/MergeArea/Slot";

struct Size {
    int width, height;
};

// How a player reaches one screen: from the gym of a returning player or the first level's
// run of a fresh install, the requests, then (when `until` is set) play until that panel shows.
struct Visit {
    const char* screen;
    bool gym;
    std::vector<nlohmann::json> requests;
    const char* until;
};

// The screens a player meets, each reached as a player reaches it.
std::vector<Visit> PlayerScreens() {
    using json = nlohmann::json;
    auto click = [](const char* path) { return json{{"cmd", "click"}, {"path", path}}; };
    auto advance = [](double s) { return json{{"cmd", "advance"}, {"seconds", s}}; };
    auto show = [](const char* path) {
        return json{
            {"cmd", "call"}, {"path", path}, {"component", "RectTransform"}, {"method", "SetActive"}, {"args", {true}}};
    };
    auto drag = [](const std::string& from, const std::string& to) {
        return json{{"cmd", "drag"}, {"from", {{"path", from}}}, {"to", {{"path", to}}}};
    };
    // A fresh install starts in the first level's run; a returning player (the tutorial seen)
    // in the gym.
    const std::vector<json> arm = {advance(7), drag(std::string(kSlots) + "0/#0", std::string(kSlots) + "1"),
                                   drag(std::string(kSlots) + "1/#0", "Canvas/Hud/MergeDisplay/WeaponSlot"),
                                   advance(1)};
    return {
        {"gym", true, {advance(6)}, nullptr},  // the booster offer is up by then
        {"settings", true, {click("Canvas/Hud/BtnSettings"), advance(0.5)}, nullptr},
        {"shop", true, {click("Canvas/Hud/BtnShop"), advance(0.6)}, nullptr},
        {"wheel", true, {click("Canvas/Hud/BtnWheel"), advance(1.2)}, nullptr},
        {"collection", true, {click("Canvas/Hud/BtnCollection"), advance(0.5)}, nullptr},
        {"formula",
         true,
         {click("Canvas/Hud/BtnCollection"), advance(0.5), show("Canvas/Collection/Formula"), advance(0.5)},
         nullptr},
        {"run", false, {advance(1)}, nullptr},
        {"board", false, {advance(7)}, nullptr},
        {"chest", false, {advance(1), show("Canvas/ChestReward"), advance(0.5)}, nullptr},
        {"fight", false, arm, nullptr},
        {"win", false, arm, "Canvas/WinPanel"},
        {"revive", false, arm, "Canvas/RevivePanel"},
        {"lose", false, arm, "Canvas/LosePanel"},
    };
}

class TouchTargetsTest : public DriverSession {
protected:
    void CloseAd() {
        if (Ask({{"cmd", "ad"}})["showing"].is_string()) Ask({{"cmd", "adclose"}});
    }
    bool Shown(const std::string& path) {
        const json a = driver->Handle(json{{"cmd", "find"}, {"path", path}}.dump());
        return a.value("ok", false) && a["activeInHierarchy"].get<bool>();
    }
    /// Plays on (punching when `punch`, else letting the enemy win) until `path` shows.
    bool PlayUntilShown(const std::string& path, bool punch) {
        for (int i = 0; i < 900; ++i) {
            if (Shown(path)) return true;
            if (punch && Shown("Canvas/Hud/FightinArea/BtnPunch"))
                driver->Handle(R"({"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"})");
            Ask({{"cmd", "advance"}, {"seconds", 0.1}});
            CloseAd();  // a revive's ad offer is declined by waiting; any ad that shows is closed
        }
        return Shown(path);
    }
    /// A fresh game at `size` with `safe` insets, brought to the visit's screen.
    void Reach(const Visit& v, Size size, const std::vector<double>& safe = {0, 0, 0, 0}) {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        o.seed = 5;
        ASSERT_NO_FATAL_FAILURE(Open(o));
        Ask({{"cmd", "screen"}, {"width", size.width}, {"height", size.height}, {"safeArea", safe}});
        if (v.gym) {
            Ask({{"cmd", "setpref"}, {"key", "TutorialShow"}, {"type", "int"}, {"value", 1}});
            Ask({{"cmd", "advance"}, {"seconds", 3}});
        } else {
            Ask({{"cmd", "advance"}, {"seconds", 2.5}});
        }
        CloseAd();
        for (const json& r : v.requests) {
            Ask(r);
            CloseAd();
        }
        if (v.until) {
            ASSERT_TRUE(PlayUntilShown(v.until, v.screen == std::string("win")));
        }
    }
    /// The HUD's counters: coins, gems and the level (not the numbers that fly off a hit).
    static bool IsCounter(const std::string& path) {
        return path.rfind("Canvas/Hud/", 0) == 0 &&
               (path.find("Counter") != std::string::npos || path.find("TxtLevelNo") != std::string::npos ||
                path.find("LevelDisplay") != std::string::npos);
    }
    struct Control {
        std::string path;
        json touch, drawn;  // rects in screen pixels
    };
    /// Every shown control of the active scene (buttons, board slots and their items) and,
    /// with `counters`, the HUD's counters.
    std::vector<Control> ShownControls(bool counters = false) {
        std::vector<Control> out;
        const json listed = Ask({{"cmd", "list"}});
        for (const json& o : listed["objects"]) {
            const std::string path = o["path"];
            bool control = path.rfind(kSlots, 0) == 0;
            for (const json& c : o["components"])
                control = control || c == "Button" || (counters && c == "Text" && IsCounter(path));
            if (!control) continue;
            const json found = driver->Handle(json{{"cmd", "find"}, {"path", path}}.dump());
            if (!found.value("activeInHierarchy", false) || !found.contains("rect")) continue;
            const json& r = found["rect"];
            const double w = r["width"], h = r["height"];
            if (w <= 0 || h <= 0) continue;  // scaled away: not shown (a closed window)
            out.push_back({path, r, found.contains("drawn") ? found["drawn"] : r});
        }
        return out;
    }
};

TEST_F(TouchTargetsTest, EveryShownControlTakesAFingerAtPhoneSizesAndInLandscape) {
    for (Size size : {Size{320, 568}, Size{390, 844}, Size{844, 390}}) {
        for (const Visit& v : PlayerScreens()) {
            SCOPED_TRACE(::testing::Message() << v.screen << " at " << size.width << " x " << size.height);
            ASSERT_NO_FATAL_FAILURE(Reach(v, size));
            std::vector<std::string> small;
            for (const Control& c : ShownControls()) {
                const double w = c.touch["width"], h = c.touch["height"];
                if (w < kMinTouch || h < kMinTouch)
                    small.push_back(c.path + " " + std::to_string(w) + " x " + std::to_string(h));
            }
            EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
        }
    }
}

// A phone with a notch and a home indicator (insets in pixels, top, right, bottom, left, at one
// pixel a point): every control and counter is drawn inside the safe area; what covers the
// whole screen (the gym's tap area, a panel's scrim) runs under the insets as a background.
TEST_F(TouchTargetsTest, ControlsAndCountersStayInsideTheSafeArea) {
    struct Phone {
        Size size;
        std::vector<double> safe;
    };
    for (const Phone& phone : {Phone{{390, 844}, {47, 0, 34, 0}}, Phone{{844, 390}, {0, 47, 21, 47}}}) {
        const double top = phone.safe[0], right = phone.size.width - phone.safe[1];
        const double bottom = phone.size.height - phone.safe[2], left = phone.safe[3];
        for (const Visit& v : PlayerScreens()) {
            SCOPED_TRACE(::testing::Message() << v.screen << " at " << phone.size.width << " x " << phone.size.height);
            ASSERT_NO_FATAL_FAILURE(Reach(v, phone.size, phone.safe));
            std::vector<std::string> outside;
            for (const Control& c : ShownControls(true)) {
                const double x = c.drawn["x"], y = c.drawn["y"], w = c.drawn["width"], h = c.drawn["height"];
                if (w >= phone.size.width * 0.9 && h >= phone.size.height * 0.9) continue;  // a background
                constexpr double kSlack = 0.5;                                              // rounding of the layout
                if (x < left - kSlack || y < top - kSlack || x + w > right + kSlack || y + h > bottom + kSlack)
                    outside.push_back(c.path + " at " + c.drawn.dump());
            }
            EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
        }
    }
}

}  // namespace
}  // namespace rf
