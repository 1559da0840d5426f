// The driver's commands as a script meets them: the target forms, list, call with arguments,
// drag and key as a real pointer and keyboard give them, pause and resume, and the paged
// event, log and sound records. A probe canvas added to the running scene records what its
// objects receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/automation/driver.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace rf {

// Records every pointer notification, key frame and pause notification it receives, and
// offers two operations by name.
class E2eProbe : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
    RF_COMPONENT(E2eProbe)
public:
    static inline std::vector<std::string>* record = nullptr;

    static void Describe(Description<E2eProbe>& d) {
        d.Field("updates", &E2eProbe::updates);
        d.Op("Sum", 2, [](E2eProbe&, const std::vector<Json>& args) {
            double a = 0, b = 0;
            if (args.size() != 2 || !FromJson(args[0], a) || !FromJson(args[1], b))
                return OpResult{false, nullptr, "expects two numbers"};
            return OpResult{true, Json(a + b), ""};
        });
        d.Op("Greet", 2, [](E2eProbe& p, const std::vector<Json>& args) {
            std::string who;
            bool loud = false;
            if (args.size() != 2 || !FromJson(args[0], who) || !FromJson(args[1], loud))
                return OpResult{false, nullptr, "expects a text and a bool"};
            p.Note(std::string(loud ? "HI " : "hi ") + who);
            return OpResult{};
        });
    }

    int updates = 0;

    void Update() override {
        ++updates;
        if (Input::GetKeyDown(KeyCode::Space)) Note("space@" + std::to_string(updates));
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("endDrag"); }
    void OnDrop(const PointerEventData& e) override {
        Note("drop<-" + (e.pointerDrag.Get() ? e.pointerDrag.Get()->Name() : std::string("?")));
    }

private:
    void Note(const std::string& what) {
        if (record) record->push_back(gameObject()->Name() + ":" + what);
    }
};
RF_COMPONENT_IMPL(E2eProbe)

namespace {

using nlohmann::json;

class E2eCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        dir = std::filesystem::temp_directory_path() / ("ringforge-e2e-commands-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        driver = std::make_unique<Driver>(o);
        ASSERT_TRUE(driver->Ok()) << driver->StartError();
        E2eProbe::record = &record;
        BuildProbeCanvas();
    }
    void TearDown() override {
        driver.reset();
        E2eProbe::record = nullptr;
        std::filesystem::remove_all(dir);
    }

    // ProbeCanvas: Item, Item (inactive), Slot, the last two tagged; each a raycast target
    // with a probe.
    void BuildProbeCanvas() {
        SceneObject* canvas = SceneObject::CreateWith<RectTransform>("ProbeCanvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>()->sortingOrder = 5000;
        auto add = [&](const char* name, Vector2 pos) {
            SceneObject* o = SceneObject::CreateWith<RectTransform>(name, canvas->transform());
            auto* rt = static_cast<RectTransform*>(o->transform());
            rt->SetSizeDelta({120, 120});
            rt->SetAnchoredPosition(pos);
            o->AddComponent<Image>();
            o->AddComponent<E2eProbe>();
            return o;
        };
        add("Item", {-300, 0});
        SceneObject* hidden = add("Item", {0, 300});
        hidden->SetTag("Respawn");
        hidden->SetActive(false);
        add("Slot", {300, 0})->SetTag("Respawn");
    }

    json Ask(const json& req) { return driver->Handle(req.dump()); }
    json Good(const json& req) {
        json a = Ask(req);
        EXPECT_EQ(a.value("ok", false), true) << req.dump() << " -> " << a.dump();
        return a;
    }
    std::vector<std::string> Take() { return std::exchange(record, {}); }

    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
    std::vector<std::string> record;
};

TEST_F(E2eCommandsTest, EveryTargetFormPicksItsObjectAndAnswersAPathThatLeadsBack) {
    struct Case {
        json target;
        std::string path;  // the answered path; empty: the target does not exist
    };
    const Case cases[] = {
        {{{"path", "ProbeCanvas/Item"}}, "ProbeCanvas/Item[0]"},
        {{{"path", "ProbeCanvas/Item[1]"}}, "ProbeCanvas/Item[1]"},
        {{{"path", "ProbeCanvas/Item[2]"}}, ""},
        {{{"path", "ProbeCanvas/#2"}}, "ProbeCanvas/Slot"},
        {{{"path", "ProbeCanvas/#3"}}, ""},
        {{{"path", "NotiBanner/TxtDes"}}, "NotiBanner/TxtDes"},  // a persistent object
        {{{"component", "E2eProbe"}}, "ProbeCanvas/Item[0]"},
        {{{"component", "E2eProbe"}, {"index", 1}}, "ProbeCanvas/Item[1]"},  // inactive ones count
        {{{"component", "E2eProbe"}, {"index", 2}}, "ProbeCanvas/Slot"},
        {{{"component", "E2eProbe"}, {"index", 3}}, ""},
        {{{"component", "E2eProbe"}, {"index", -1}}, ""},
        {{{"tag", "Respawn"}}, "ProbeCanvas/Slot"},  // the first active one
        {{{"tag", "NoSuchTag"}}, ""},
    };
    for (const auto& c : cases) {
        json req = c.target;
        req["cmd"] = "find";
        const json a = Ask(req);
        if (c.path.empty()) {
            EXPECT_EQ(a["ok"], false) << req.dump();
            continue;
        }
        ASSERT_EQ(a["ok"], true) << req.dump() << " -> " << a.dump();
        EXPECT_EQ(a["path"], c.path) << req.dump();
        // The answered path finds the same object again.
        const json again = Ask({{"cmd", "find"}, {"path", a["path"]}});
        EXPECT_EQ(again["path"], c.path);
        EXPECT_EQ(again["active"], a["active"]);
    }
    const json hidden = Good({{"cmd", "find"}, {"path", "ProbeCanvas/Item[1]"}});
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["tag"], "Respawn");
    EXPECT_EQ(hidden["components"], (json{"RectTransform", "Image", "E2eProbe"}));
    EXPECT_EQ(Good({{"cmd", "find"}, {"path", "ProbeCanvas"}})["children"], (json{"Item", "Item", "Slot"}));
    EXPECT_EQ(Good({{"cmd", "inspect"}, {"path", "ProbeCanvas/Slot"}})["components"]["E2eProbe"]["enabled"], true);
}

TEST_F(E2eCommandsTest, ListGivesTheObjectsBelowATargetOrTheWholeScene) {
    const json below = Good({{"cmd", "list"}, {"path", "ProbeCanvas"}})["objects"];
    ASSERT_EQ(below.size(), 3u);
    EXPECT_EQ(below[0]["path"], "ProbeCanvas/Item[0]");
    EXPECT_EQ(below[1]["path"], "ProbeCanvas/Item[1]");
    EXPECT_EQ(below[1]["active"], false);
    EXPECT_EQ(below[2]["path"], "ProbeCanvas/Slot");
    // Every listed path is a target.
    for (const auto& o : below) EXPECT_EQ(Ask({{"cmd", "find"}, {"path", o["path"]}})["ok"], true) << o.dump();

    const json all = Good({{"cmd", "list"}})["objects"];
    std::vector<std::string> paths;
    for (const auto& o : all) paths.push_back(o["path"]);
    for (const char* p :
         {"LoadingCanvas", "LoadingCanvas/LoadingScreen/LoadingBarFrame/LoadingBar", "ProbeCanvas", "ProbeCanvas/Slot"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end()) << p;
    EXPECT_EQ(Ask({{"cmd", "list"}, {"path", "Nowhere"}})["ok"], false);
}

TEST_F(E2eCommandsTest, CallPassesItsArgumentsAndAnswersTheResult) {
    const json sum = Good({{"cmd", "call"},
                           {"path", "ProbeCanvas/Slot"},
                           {"component", "E2eProbe"},
                           {"method", "Sum"},
                           {"args", {2, 3.5}}});
    EXPECT_EQ(sum["result"], 5.5);
    const json greet = Good({{"cmd", "call"},
                             {"path", "ProbeCanvas/Slot"},
                             {"component", "E2eProbe"},
                             {"method", "Greet"},
                             {"args", {"ring", true}}});
    EXPECT_FALSE(greet.contains("result"));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Slot:HI ring"}));

    const std::pair<json, const char*> bad[] = {
        {{{"method", "Sum"}, {"args", {1}}}, ""},
        {{{"method", "Sum"}, {"args", {"a", "b"}}}, "two numbers"},
        {{{"method", "Sum"}, {"args", {1, {{"x", 1}}}}}, "numbers, bools or texts"},
        {{{"method", "Sum"}, {"args", 1}}, "array"},
        {{{"method", "Fly"}}, ""},
    };
    for (const auto& [extra, message] : bad) {
        json req = extra;
        req["cmd"] = "call";
        req["path"] = "ProbeCanvas/Slot";
        req["component"] = "E2eProbe";
        const json a = Ask(req);
        EXPECT_EQ(a["ok"], false) << req.dump();
        EXPECT_NE(a.value("error", "").find(message), std::string::npos) << a.dump();
    }
    EXPECT_EQ(Ask({{"cmd", "call"}, {"path", "ProbeCanvas/Slot"}, {"component", "Text"}, {"method", "Sum"}})["ok"],
              false);
    EXPECT_TRUE(Take().empty()) << "a refused call runs nothing";
}

TEST_F(E2eCommandsTest, SetWritesAFieldByNameAndRefusesWhatDoesNotFit) {
    const json set = Good({{"cmd", "set"},
                           {"path", "ProbeCanvas/Slot"},
                           {"component", "Image"},
                           {"field", "color"},
                           {"value", "#FF0000"}});
    EXPECT_EQ(set["value"], json::array({1.0, 0.0, 0.0, 1.0}));
    Good({{"cmd", "set"},
          {"path", "ProbeCanvas/Slot"},
          {"component", "RectTransform"},
          {"field", "sizeDelta"},
          {"value", {40, 50}}});
    const json rt = Good({{"cmd", "inspect"}, {"path", "ProbeCanvas/Slot"}});
    EXPECT_EQ(rt["components"]["RectTransform"]["sizeDelta"], json::array({40.0, 50.0}));

    const std::pair<json, const char*> bad[] = {
        {{{"component", "Image"}, {"field", "colour"}, {"value", 1}}, "Image has no field 'colour'"},
        {{{"component", "Image"}, {"field", "color"}, {"value", "red"}}, "expected a colour"},
        {{{"component", "RectTransform"}, {"field", "screenRect"}, {"value", {0, 0, 1, 1}}}, "read-only"},
        {{{"component", "Text"}, {"field", "text"}, {"value", "x"}}, "has no Text"},
        {{{"component", "Image"}, {"field", "color"}}, "\"value\" is missing"},
    };
    for (const auto& [extra, message] : bad) {
        json req = extra;
        req["cmd"] = "set";
        req["path"] = "ProbeCanvas/Slot";
        const json a = Ask(req);
        EXPECT_EQ(a["ok"], false) << req.dump();
        EXPECT_NE(a.value("error", "").find(message), std::string::npos) << a.dump();
    }
}

TEST_F(E2eCommandsTest, ClickAndDragActAsARealPointer) {
    Good({{"cmd", "click"}, {"path", "ProbeCanvas/Item"}});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Item:down", "Item:up", "Item:click"}));
    EXPECT_EQ(Ask({{"cmd", "click"}, {"path", "ProbeCanvas/Item[1]"}})["ok"], false) << "not active";

    const int frame = Good({{"cmd", "hello"}})["frame"];
    const json a = Good({{"cmd", "drag"},
                         {"from", {{"path", "ProbeCanvas/Item"}}},
                         {"to", {{"path", "ProbeCanvas/Slot"}}},
                         {"frames", 5}});
    EXPECT_EQ(a["frame"], frame + 7) << "press, five moves, release";
    const std::vector<std::string> expected = {"Item:down",       "Item:beginDrag", "Item:drag", "Item:drag",
                                               "Item:drag",       "Item:drag",      "Item:drag", "Item:up",
                                               "Slot:drop<-Item", "Item:endDrag"};
    EXPECT_EQ(Take(), expected);

    // By hand: press and release on the same object is a click, not a drag.
    Good({{"cmd", "press"}, {"path", "ProbeCanvas/Slot"}});
    Good({{"cmd", "release"}});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Slot:down", "Slot:up", "Slot:click"}));
}

TEST_F(E2eCommandsTest, AKeyIsDownInTheNextFrameOnly) {
    Good({{"cmd", "step"}});
    const int before = Good({{"cmd", "inspect"}, {"path", "ProbeCanvas/Slot"}})["components"]["E2eProbe"]["updates"];
    Take();
    Good({{"cmd", "key"}, {"key", "space"}});
    const int after = Good({{"cmd", "inspect"}, {"path", "ProbeCanvas/Slot"}})["components"]["E2eProbe"]["updates"];
    EXPECT_EQ(after, before + 2);
    const std::string at = "@" + std::to_string(before + 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Item:space" + at, "Slot:space" + at}));
    Good({{"cmd", "step"}, {"frames", 3}});
    EXPECT_TRUE(Take().empty());
}

TEST_F(E2eCommandsTest, PauseAndResumeNotifyOnceAndRunOneFrame) {
    const int frame = Good({{"cmd", "hello"}})["frame"];
    Good({{"cmd", "pause"}});
    EXPECT_EQ(Good({{"cmd", "hello"}})["frame"], frame + 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Item:pause", "Slot:pause"}));
    Good({{"cmd", "pause"}});
    EXPECT_TRUE(Take().empty()) << "already in the background";
    Good({{"cmd", "resume"}});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Item:resume", "Slot:resume"}));
}

TEST_F(E2eCommandsTest, EventsLogAndSoundsPageWithSinceAndNext) {
    // Each record: read all, make one more entry, read from the old `next`.
    struct Record {
        const char* cmd;
        const char* list;
        std::function<void()> add;
    };
    const Record records[] = {
        {"log", "lines", [] { Debug::Log("probe line"); }},
        {"events", "events",
         [this] {
             Good({{"cmd", "setpref"}, {"key", "Money"}, {"type", "string"}, {"value", "1000"}});
             Good({{"cmd", "click"}, {"path", "Canvas/Hud/BtnHp"}});  // a paid upgrade is logged
         }},
        {"sounds", "sounds",
         [this] {
             Good({{"cmd", "call"},
                   {"path", "AudioManager"},
                   {"component", "AudioManager"},
                   {"method", "PlaySound"},
                   {"args", {6}}});
         }},
    };
    // In the gym: its audio manager and an upgrade to log.
    Good({{"cmd", "advance"}, {"seconds", 2.5}});
    Good({{"cmd", "load"}, {"index", 1}});
    for (const auto& r : records) {
        const json first = Good({{"cmd", r.cmd}, {"since", 0}});
        const uint64_t next = first["next"];
        ASSERT_GT(first[r.list].size(), 0u) << r.cmd;
        EXPECT_EQ(first[r.list].back()["seq"].get<uint64_t>() + 1, next) << r.cmd;
        EXPECT_TRUE(Good({{"cmd", r.cmd}, {"since", next}})[r.list].empty()) << r.cmd;
        r.add();
        const json later = Good({{"cmd", r.cmd}, {"since", next}});
        ASSERT_GE(later[r.list].size(), 1u) << r.cmd;
        EXPECT_EQ(later[r.list][0]["seq"], next) << r.cmd;
        EXPECT_GT(later["next"].get<uint64_t>(), next) << r.cmd;
        const json older = Good({{"cmd", r.cmd}, {"since", next - 1}});
        EXPECT_EQ(older[r.list].size(), later[r.list].size() + 1) << r.cmd;
    }
}

}  // namespace
}  // namespace rf
