// What check-data passes, the game loads: the shipped scene and prefab files mutated (an
// object's components emptied, its children removed, its first component dropped), and every
// mutant the game's start-up checks accept played through every scene. A mutant either is
// refused with its file and place or plays; none crashes. The test plays a fixed spread of the
// accepted mutants; RINGFORGE_ALL_MUTANTS=1 plays every one (a few minutes).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/driver.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "game/content/game_content.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Mutant {
    std::string file;  // relative to the content folder
    std::string what;
    json doc;
};

/// Every object of a scene or prefab file, by its JSON pointer.
void Objects(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    if (!j.is_object()) return;
    out.push_back(at);
    if (j.contains("children") && j["children"].is_array())
        for (std::size_t i = 0; i < j["children"].size(); ++i) Objects(j["children"][i], at / "children" / i, out);
}

std::vector<Mutant> Mutants(const fs::path& content) {
    std::vector<Mutant> out;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : fs::recursive_directory_iterator(content / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const json doc = json::parse(in);
            std::vector<json::json_pointer> objects;
            if (doc.contains("root")) Objects(doc["root"], json::json_pointer("/root"), objects);
            if (doc.contains("objects"))
                for (std::size_t i = 0; i < doc["objects"].size(); ++i)
                    Objects(doc["objects"][i], json::json_pointer("/objects") / i, objects);
            const std::string file = fs::relative(entry.path(), content).string();
            for (const auto& at : objects) {
                const json& o = doc[at];
                const auto mutate = [&](const char* what, const std::function<void(json&)>& change) {
                    Mutant m{file, at.to_string() + ": " + what, doc};
                    change(m.doc[at]);
                    out.push_back(std::move(m));
                };
                if (o.contains("components") && !o["components"].empty()) {
                    mutate("components emptied", [](json& x) { x["components"] = json::array(); });
                    if (o["components"].size() > 1)
                        mutate("first component dropped", [](json& x) { x["components"].erase(0); });
                }
                if (o.contains("children") && !o["children"].empty())
                    mutate("children removed", [](json& x) { x["children"] = json::array(); });
            }
        }
    return out;
}

/// Where the object at a path of names ("Canvas/Hud") sits below `at`, or an empty pointer.
json::json_pointer Named(const json& j, const json::json_pointer& at, const std::string& path, std::string names) {
    if (!j.is_object()) return json::json_pointer();
    names += (names.empty() ? "" : "/") + j.value("name", "");
    if (names == path) return at;
    if (j.contains("children") && j["children"].is_array())
        for (std::size_t i = 0; i < j["children"].size(); ++i)
            if (auto p = Named(j["children"][i], at / "children" / i, path, names); !p.empty()) return p;
    return json::json_pointer();
}

/// The object of a scene or prefab file at a path of names, searched from its root or its objects.
json::json_pointer ObjectAt(const json& doc, const std::string& path) {
    if (doc.contains("root")) return Named(doc["root"], json::json_pointer("/root"), path, "");
    for (std::size_t i = 0; doc.contains("objects") && i < doc["objects"].size(); ++i)
        if (auto p = Named(doc["objects"][i], json::json_pointer("/objects") / i, path, ""); !p.empty()) return p;
    return json::json_pointer();
}

struct NeedCase {
    const char* what;
    const char* file;    // a shipped scene or prefab file
    const char* object;  // the object changed, by its path of names
    std::function<void(json&)> change;
    const char* wanted;  // the start of the error it must give
};

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.what; }

// A component's declared needs are checked where the file is read: a shipped file with one part
// taken away is refused with the file, the place and what is missing.
class NeedsOfShippedComponents : public ::testing::TestWithParam<NeedCase> {};

TEST_P(NeedsOfShippedComponents, AMissingPartIsRefusedWithItsPlace) {
    const NeedCase& c = GetParam();
    std::ifstream in(DefaultContentDir() / c.file);
    json doc = json::parse(in);
    const json::json_pointer at = ObjectAt(doc, c.object);
    ASSERT_FALSE(at.empty()) << c.file << " has " << c.object;
    c.change(doc[at]);
    SceneFiles files(DefaultContentDir());
    files.SetText(c.file, doc.dump());
    SceneFileErrors errors;
    files.Check(c.file, errors);
    std::string all;
    for (const auto& e : errors) all += e.Text() + "\n";
    EXPECT_NE(all.find(c.wanted), std::string::npos) << c.what << "\n" << all;
}

/// Drops the component `type` from an object.
std::function<void(json&)> Drop(std::string type) {
    return [type](json& o) {
        auto& cs = o["components"];
        for (auto it = cs.begin(); it != cs.end(); ++it)
            if (it->contains(type)) {
                cs.erase(it);
                return;
            }
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeedsOfShippedComponents,
    ::testing::Values(NeedCase{"a child's component", "prefabs/ui/armory_cell.json", "Cell/Unlocked/Icon",
                               [](json& o) { o["components"] = json::array(); },
                               "prefabs/ui/armory_cell.json:/root: ArmorySlot needs Image on its child Unlocked/Icon"},
                      NeedCase{"a child", "prefabs/ui/collection.json", "Collection",
                               [](json& o) {
                                   auto& ch = o["children"];
                                   for (auto it = ch.begin(); it != ch.end(); ++it)
                                       if (it->value("name", "") == "Grid") {
                                           ch.erase(it);
                                           return;
                                       }
                               },
                               "prefabs/ui/collection.json:/root: UICollection needs a child Grid"},
                      NeedCase{
                          "a sibling", "scenes/run.json", "Canvas", Drop("CanvasScaler"),
                          "scenes/run.json:/objects/4: CanvasReferenceScaler needs CanvasScaler on the same object"},
                      NeedCase{"a reference", "prefabs/fight/revive_panel.json", "RevivePanel",
                               [](json& o) {
                                   for (auto& c : o["components"])
                                       if (c.contains("UIRevive")) c["UIRevive"].erase("reviveTimer");
                               },
                               "prefabs/fight/revive_panel.json:/root: UIRevive needs its reviveTimer set"}),
    [](const ::testing::TestParamInfo<NeedCase>& info) {
        std::string n;
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(ContentMutation, EveryMutantTheChecksAcceptPlaysEveryScene) {
    Debug::SetConsole(false);
    const fs::path shipped = DefaultContentDir();
    const fs::path work = fs::temp_directory_path() / ("ringforge-mutants-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(shipped, work / "content", fs::copy_options::recursive);
    const std::vector<Mutant> mutants = Mutants(work / "content");
    ASSERT_FALSE(mutants.empty());
    const bool all = std::getenv("RINGFORGE_ALL_MUTANTS") != nullptr;
    constexpr std::size_t kSpread = 25;  // one in this many accepted mutants is played
    std::size_t accepted = 0;
    for (const Mutant& m : mutants) {
        SCOPED_TRACE(m.file + m.what);
        const fs::path file = work / "content" / m.file;
        std::ifstream original(file, std::ios::binary);
        std::stringstream saved;
        saved << original.rdbuf();
        original.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << m.doc.dump(1);
        SessionOptions o;
        o.dataDir = work / "data";
        o.contentDir = work / "content";
        o.fresh = true;
        {
            ContentErrors errors;
            const bool passes = GameContent::Load(o.contentDir, errors) && errors.Empty();
            if (passes && (all || accepted++ % kSpread == 0)) {
                Driver driver(o);
                if (driver.Ok())
                    for (int scene : {0, 1, 2}) {
                        const json a = driver.Handle(R"({"cmd":"load","index":)" + std::to_string(scene) + "}");
                        EXPECT_EQ(a["ok"], true) << a.dump();
                        driver.Handle(R"({"cmd":"advance","seconds":3})");
                    }
            }
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << saved.str();
        fs::remove_all(work / "data");
    }
    fs::remove_all(work);
}

}  // namespace
}  // namespace rf
