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
    /// Each shown control of the active scene whose touch is smaller than a finger's.
    std::vector<std::string> SmallControls() {
        std::vector<std::string> small;
        const json listed = Ask({{"cmd", "list"}});
        for (const json& o : listed["objects"]) {
            const std::string path = o["path"];
            bool control = path.rfind(kSlots, 0) == 0;
            for (const json& c : o["components"]) control = control || c == "Button";
            if (!control) continue;
            const json found = driver->Handle(json{{"cmd", "find"}, {"path", path}}.dump());
            if (!found.value("activeInHierarchy", false) || !found.contains("rect")) continue;
            const json& r = found["rect"];
            const double w = r["width"], h = r["height"];
            if (w <= 0 || h <= 0) continue;  // scaled away: not shown (a closed window)
            if (w < kMinTouch || h < kMinTouch)
                small.push_back(path + " " + std::to_string(w) + " x " + std::to_string(h));
        }
        return small;
    }
};

TEST_F(TouchTargetsTest, EveryShownControlTakesAFingerAtPhoneSizesAndInLandscape) {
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
    const std::vector<Visit> visits = {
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
    for (Size size : {Size{320, 568}, Size{390, 844}, Size{844, 390}}) {
        for (const Visit& v : visits) {
            SCOPED_TRACE(::testing::Message() << v.screen << " at " << size.width << " x " << size.height);
            SessionOptions o;
            o.dataDir = dir;
            o.fresh = true;
            o.seed = 5;
            ASSERT_NO_FATAL_FAILURE(Open(o));
            Ask({{"cmd", "screen"}, {"width", size.width}, {"height", size.height}});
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
            if (v.until) ASSERT_TRUE(PlayUntilShown(v.until, v.screen == std::string("win")));
            const std::vector<std::string> small = SmallControls();
            EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
        }
    }
}

}  // namespace
}  // namespace rf
