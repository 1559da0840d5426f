/*
 * Builds a fixed table of named screens, each holding the JSON request lines that lead to it, and
 * looks one up by name. The table is made on the first call and kept, so pointers from the lookup
 * stay good. Order inside a list matters: the shop sets a preference and lets four seconds pass
 * before it clicks.
 */
#include "app/automation/bench_screens.h"

#include <fmt/format.h>

namespace rf {

const std::vector<BenchScreen>& BenchScreens() {
    static const std::vector<BenchScreen> screens = [] {
        const std::string noTutorial = R"({"cmd":"setpref","key":"TutorialShow","type":"int","value":1})";
        const std::string settle = R"({"cmd":"advance","seconds":4})";
        // Doubled braces are literal ones to fmt; the path goes in unescaped, so it must hold no
        // quote or backslash.
        auto click = [](const char* path) { return fmt::format(R"({{"cmd":"click","path":"{}"}})", path); };
        auto advance = [](double s) { return fmt::format(R"({{"cmd":"advance","seconds":{}}})", s); };
        const std::string slots = "Canvas/Hud/MergeDisplay/MergeArea/Slot";
        return std::vector<BenchScreen>{
            {"gym", {noTutorial, settle}},
            {"run", {advance(3.4)}},
            // The first level's fight: the weapons merged and held, the boxers trading punches.
            {"fight",
             {advance(7),
              fmt::format(R"({{"cmd":"drag","from":{{"path":"{0}0/#0"}},"to":{{"path":"{0}1"}},"frames":12}})", slots),
              fmt::format(
                  R"({{"cmd":"drag","from":{{"path":"{}1/#0"}},"to":{{"path":"Canvas/Hud/MergeDisplay/WeaponSlot"}},"frames":12}})",
                  slots),
              advance(0.6)}},
            {"shop", {noTutorial, settle, click("Canvas/Hud/BtnShop"), advance(0.6)}},
            {"wheel", {noTutorial, settle, click("Canvas/Hud/BtnWheel"), advance(1.2)}},
            {"collection", {noTutorial, settle, click("Canvas/Hud/BtnCollection"), advance(0.3)}},
        };
    }();
    return screens;
}

// Compares the text exactly and returns null for an unknown name.
const BenchScreen* FindBenchScreen(std::string_view name) {
    for (const BenchScreen& s : BenchScreens())
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace rf
