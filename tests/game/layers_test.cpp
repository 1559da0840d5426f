// The arrows between layers and game folders point one way: this reads every include line of
// engine/, game/ and app/ and fails on one against them, or on a circle between game folders.
// It also keeps the sources fit for unity batches, where one file's namespace-scope using
// directive would reach every file after it in the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string from;  // "game/core/currency_manager.cpp"
    std::string to;    // "game/meta/audio_manager.h"
};

const fs::path kRoot = fs::path(RINGFORGE_TEST_DIR).parent_path();

std::vector<Include> ReadIncludes() {
    static const std::regex line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const char* layer : {"engine", "game", "app"}) {
        for (const auto& e : fs::recursive_directory_iterator(kRoot / layer)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(e.path());
            std::string text;
            std::smatch m;
            while (std::getline(in, text))
                if (std::regex_search(text, m, line))
                    out.push_back({fs::relative(e.path(), kRoot).generic_string(), m[1]});
        }
    }
    return out;
}

std::string Part(const std::string& path, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = path.find('/', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = path.find('/', start);
    return end == std::string::npos ? std::string() : path.substr(start, end - start);
}

/// The game folder of a path ("core", "training"...); files right in game/ sit on top of all.
std::string GameFolder(const std::string& path) {
    const std::string f = Part(path, 1);
    return f.empty() ? "(top)" : f;
}

TEST(LayersTest, IncludesPointDownTheLayers) {
    const std::vector<Include> includes = ReadIncludes();
    ASSERT_GT(includes.size(), 100u) << "no sources read under " << kRoot;
    for (const Include& i : includes) {
        const std::string from = Part(i.from, 0), to = Part(i.to, 0);
        if (from == "engine") {
            EXPECT_TRUE(to != "game" && to != "app") << i.from << " includes " << i.to;
        }
        if (from == "game") {
            EXPECT_NE(to, "app") << i.from << " includes " << i.to;
        }
        if (from == "game" && to == "game" && GameFolder(i.from) == "core") {
            EXPECT_EQ(GameFolder(i.to), "core")
                << i.from << " includes " << i.to << ": core builds on no other game folder";
        }
    }
}

// Inside app/ the shared renderer draws for both front-ends and knows neither, nor the tools
// that drive the game; the automation and the simulator run without a window or a page, so the
// front-ends may use them but not the other way round.
TEST(LayersTest, AppFoldersKeepTheirJobs) {
    struct Rule {
        const char* folder;
        std::set<std::string> forbidden;
    };
    const Rule rules[] = {
        {"render", {"desktop", "web", "automation", "sim"}},
        {"automation", {"desktop", "web"}},
        {"sim", {"desktop", "web"}},
    };
    std::size_t checked = 0;
    for (const Include& i : ReadIncludes()) {
        if (Part(i.from, 0) != "app" || Part(i.to, 0) != "app") continue;
        for (const Rule& r : rules) {
            if (Part(i.from, 1) != r.folder) continue;
            ++checked;
            EXPECT_EQ(r.forbidden.count(Part(i.to, 1)), 0u)
                << i.from << " includes " << i.to << ": app/" << r.folder << " builds on no app/" << Part(i.to, 1);
        }
    }
    EXPECT_GT(checked, 20u) << "no includes read under app/render, app/automation, app/sim";
}

TEST(LayersTest, GameFoldersFormNoCircle) {
    std::map<std::string, std::set<std::string>> arrows;
    std::map<std::pair<std::string, std::string>, std::string> example;
    for (const Include& i : ReadIncludes()) {
        if (Part(i.from, 0) != "game" || Part(i.to, 0) != "game") continue;
        const std::string a = GameFolder(i.from), b = GameFolder(i.to);
        if (a == b) continue;
        arrows[a].insert(b);
        example.emplace(std::make_pair(a, b), i.from + " includes " + i.to);
    }
    // Depth-first search; a folder met again while still open closes a circle.
    std::map<std::string, int> state;  // 0 new, 1 open, 2 done
    std::vector<std::string> path;
    std::string circle;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        for (const std::string& g : arrows[f]) {
            if (!circle.empty()) break;
            if (state[g] == 1) {
                auto it = std::find(path.begin(), path.end(), g);
                for (auto p = it; p != path.end(); ++p) {
                    const auto next = p + 1 == path.end() ? g : *(p + 1);
                    circle += example[{*p, next}] + "\n";
                }
            } else if (state[g] == 0) {
                visit(g);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& [f, to] : arrows)
        if (state[f] == 0 && circle.empty()) visit(f);
    EXPECT_TRUE(circle.empty()) << "a circle between game folders:\n" << circle;
}

// The tree's style never indents a namespace's contents, so a directive at the start of a line
// is at namespace scope; inside a function it is indented and ends with the function.
TEST(LayersTest, NoSourceOpensANamespaceForTheRestOfItsUnityBatch) {
    static const std::regex directive(R"re(^using\s+namespace\s)re");
    std::size_t read = 0;
    for (const char* folder : {"engine", "game", "app", "tests", "bench", "fuzz"}) {
        if (!fs::is_directory(kRoot / folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++read;
            std::ifstream in(e.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n)
                EXPECT_FALSE(std::regex_search(text, directive))
                    << fs::relative(e.path(), kRoot).generic_string() << ":" << n << ": " << text
                    << " (name what is used, or put the directive inside the function)";
        }
    }
    EXPECT_GT(read, 100u) << "no sources read under " << kRoot;
}

}  // namespace
