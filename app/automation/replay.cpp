// Reading, checking and playing a recorded session.
#include "app/automation/replay.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <istream>
#include <system_error>

#include "app/automation/driver.h"
#include "app/automation/session_record.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/json_text.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "game/scenes/scene_list.h"

namespace rf {
namespace {

using nlohmann::json;

// A recorded line is a few hundred bytes; a driver request at most the driver's own limit.
constexpr std::size_t kMaxLineBytes = Driver::kMaxLineBytes;
// Applies to the absolute value, so a pointer may lie left of or above the screen; -5 passes and
// -2000000 does not.
constexpr double kMaxPosition = 1e6;
// A side within this limit fits an int, which is how RunReplay reads it back without checking
// again.
constexpr int kMaxScreen = 16384;
// Keeps the recorded seconds convertible to clock ticks: even in nanoseconds, 1e9 s is 1e18 ticks,
// below the 64-bit limit of about 9.2e18.
constexpr double kMaxWallSeconds = 1e9;

// Thrown by Require and caught in ParseReplay, which puts the line number in front. It does not
// derive from std::exception, so a check called outside ParseReplay needs its own handler for it.
struct LineError {
    std::string what;
};

// The message is built before the call even when `ok` is true, so its expression must be valid on
// the success path too.
void Require(bool ok, const std::string& what) {
    if (!ok) throw LineError{what};
}

// Tests before indexing because operator[] on a const json with a missing key is undefined. A
// value that is not an object counts as missing the key. The reference points into `o` and lives
// no longer than it does.
const json& Member(const json& o, const char* key) {
    Require(o.contains(key), std::string("missing \"") + key + "\"");
    return o[key];
}

// The parser stores 7 as unsigned and -1 as signed, so both kinds are looked at. 7.0 is stored as
// floating point and is refused.
uint64_t FrameNumber(const json& o) {
    const json& n = Member(o, "n");
    Require(n.is_number_unsigned() || (n.is_number_integer() && n.get<int64_t>() >= 0),
            "\"n\" must be a whole frame number >= 0");
    return n.get<uint64_t>();
}

// `key` is used only in the message. The type test comes first, since get<double>() throws on a
// value that is not a number.
double FiniteNumber(const json& v, const char* key) {
    Require(v.is_number() && std::isfinite(v.get<double>()), std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

// Sides are compared as 64-bit values before RunReplay narrows them to int: 4294967297 is refused
// here, where a plain 32-bit read could turn it into 1.
void CheckScreen(const json& s) {
    Require(s.is_array() && s.size() == 2 && s[0].is_number_integer() && s[1].is_number_integer() &&
                s[0].get<int64_t>() >= 1 && s[0].get<int64_t>() <= kMaxScreen && s[1].get<int64_t>() >= 1 &&
                s[1].get<int64_t>() <= kMaxScreen,
            fmt::format("\"screen\" must be [width, height] in pixels, 1 to {}", kMaxScreen));
}

// Accepts just the shapes that RunReplay turns into an InputEvent without looking again: two
// elements for a key, three for a pointer. A new kind of input has to be added in both places.
void CheckInput(const json& e) {
    Require(e.is_array() && !e.empty() && e[0].is_string(),
            "an input must be [\"move\"|\"down\"|\"up\"|\"cancel\", x, y] or [\"key\"|\"hold\"|\"lift\", K]");
    const std::string kind = e[0].get<std::string>();
    // At play these three become the event kinds Key, KeyHeld and KeyLifted.
    if (kind == "key" || kind == "hold" || kind == "lift") {
        Require(e.size() == 2 && e[1].is_string() && KeyFromName(e[1].get<std::string>()) != KeyCode::None,
                "a key input must be [\"key\", name] with a key the game knows");
        return;
    }
    Require(kind == "move" || kind == "down" || kind == "up" || kind == "cancel", "unknown input \"" + kind + "\"");
    Require(e.size() == 3, "a pointer input must be [\"" + kind + "\", x, y]");
    for (int i = 1; i <= 2; ++i)
        Require(std::abs(FiniteNumber(e[static_cast<std::size_t>(i)], "x, y")) <= kMaxPosition,
                "a pointer position is out of range");
}

// RunReplay indexes the header without testing it, so each member it reads must be required here
// or have a default there. The object test stands first because value() throws on other JSON
// types.
void CheckHeader(const json& h) {
    Require(h.is_object() && h.value("t", json()) == kReplayMagic,
            "not a ringforge recording (the first line must "
            "be its start, \"t\": \"ringforge-replay\")");
    // Comes before the remaining members, so a recording in another format is reported as such and
    // not as one with a missing or odd field.
    const json& format = Member(h, "format");
    Require(format == kReplayFormat,
            fmt::format("recording format {} is not this version's format {}", format.dump(), kReplayFormat));
    Require(Member(h, "version").is_string(), "\"version\" must be a text");
    Require(Member(h, "content").is_string(), "\"content\" must be a text");
    const json& mode = Member(h, "mode");
    Require(mode == "drive" || mode == "window" || mode == "offscreen", "\"mode\" must be drive, window or offscreen");
    // The full unsigned 64-bit range is allowed; -5 and 5.0 are both refused.
    Require(Member(h, "seed").is_number_unsigned(), "\"seed\" must be a whole number >= 0");
    const json& o = Member(h, "options");
    Require(o.is_object() && Member(o, "dev").is_boolean() && Member(o, "fresh").is_boolean(),
            "\"options\" must hold \"dev\" and \"fresh\" as bools");
    const json& ads = Member(o, "adOptions");
    Require(ads.is_array(), "\"adOptions\" must be an array");
    // Optional: without it RunReplay falls back to English, and without "pointRatio" to 1.
    Require(!o.contains("language") || o["language"].is_string(), "\"language\" must be a text");
    Require(!o.contains("pointRatio") || (o["pointRatio"].is_number() && o["pointRatio"].get<double>() > 0 &&
                                          o["pointRatio"].get<double>() <= 8),
            "\"pointRatio\" must be a number above 0 and at most 8");
    // `good` is tested first in each round, so once an element fails, get<double>() is not reached
    // for the ones after it. A value that is not an array of four fails whatever it holds.
    if (o.contains("safeArea")) {
        const json& a = o["safeArea"];
        bool good = a.is_array() && a.size() == 4;
        for (const json& v : a) good = good && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 8192;
        Require(good, "\"safeArea\" must be four numbers of pixels from 0 to 8192");
    }
    for (const json& a : ads) {
        Require(a.is_array() && a.size() == 2 && a[0].is_string() && a[1].is_string(),
                "each of \"adOptions\" must be [flag, value]");
        // Checked as the command line checks them: a flag it takes, a value it accepts.
        const std::string flag = a[0].get<std::string>();
        Require(flag == "--ad-fill" || flag == "--ad-latency" || flag == "--ad-show-seconds",
                "\"adOptions\": " + flag + " is not an ad option of the command line");
        // The probe is thrown away; only the error text matters, and an empty one means the option
        // was accepted.
        AdSettings probe;
        const std::string refused = ApplyAdOption(flag, a[1].get<std::string>(), probe);
        Require(refused.empty(), "\"adOptions\": " + refused);
    }
    // RunReplay dereferences the result of the same Parse call without a test, relying on this
    // check. With null it leaves the session's clock option unset.
    const json& clock = Member(h, "clock");
    Require(clock.is_null() || (clock.is_string() && DeviceClock::Parse(clock.get<std::string>())),
            "\"clock\" must be null or a date-time text");
    CheckScreen(Member(h, "screen"));
    AdSettings settings;
    Require(Member(h, "ads").is_object(), "\"ads\" must be an object");
    const std::vector<std::string> adErrors = ApplyAdSettingsJson(h["ads"], settings, "ads");
    // The message is evaluated even when there are no errors, and front() on an empty vector is
    // undefined, hence the conditional. Of several errors the first is reported.
    Require(adErrors.empty(), adErrors.empty() ? "" : adErrors.front());
    const json& prefs = Member(h, "prefs");
    Require(prefs.is_object(), "\"prefs\" must be an object");
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        const json& e = it.value();
        Require(it.key().find('\0') == std::string::npos, "a saved key must not contain a NUL character");
        Require(e.is_object() && e.contains("type") && e.contains("value"),
                "saved \"" + it.key() + "\" must be {type, value}");
        const json& v = e["value"];
        // A value above the signed 64-bit range wraps when read as int64_t: 18446744073709551615
        // becomes -1 and would pass the range test, so unsigned values are also compared unsigned.
        // The float limit is the largest finite float, so the later narrowing cannot overflow.
        if (e["type"] == "int")
            Require(v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX &&
                        !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX),
                    "saved \"" + it.key() + "\" must be a 32-bit whole number");
        else if (e["type"] == "float")
            Require(v.is_number() && std::abs(v.get<double>()) <= 3.4028234663852886e38,
                    "saved \"" + it.key() + "\" must be a 32-bit float");
        else
            Require(e["type"] == "string" && v.is_string(), "saved \"" + it.key() + "\" has an unknown type");
    }
}

// Proves what RunReplay assumes about a line after the header. A new line type needs a branch here
// and one in the play loop. The order of frame numbers between lines is checked by ParseReplay,
// which sees them all.
void CheckLine(const json& l) {
    Require(l.is_object(), "a line must be a JSON object");
    const json& t = Member(l, "t");
    Require(t.is_string(), "\"t\" must be a text");
    // Called for its check alone; the callers read "n" themselves afterwards.
    FrameNumber(l);
    const std::string type = t.get<std::string>();
    if (type == "frame") {
        // Zero is refused and exactly 1 is accepted.
        const double dt = FiniteNumber(Member(l, "dt"), "dt");
        Require(dt > 0 && dt <= 1, "\"dt\" must be in (0, 1] seconds");
        // Optional: a frame without it leaves the replay's wall clock where the last recorded
        // value put it.
        if (l.contains("w"))
            Require(FiniteNumber(l["w"], "w") >= 0 && l["w"].get<double>() <= kMaxWallSeconds, "\"w\" is out of range");
        if (l.contains("screen")) CheckScreen(l["screen"]);
        if (l.contains("in")) {
            Require(l["in"].is_array(), "\"in\" must be an array of inputs");
            for (const json& e : l["in"]) CheckInput(e);
        }
    } else if (type == "req") {
        const json& r = Member(l, "req");
        Require(r.is_object() && r.contains("cmd") && r["cmd"].is_string(), "\"req\" must be a request with a \"cmd\"");
        // Checked as the driver checks it: the recorder writes only requests the driver accepts.
        const std::string refused = Driver::CheckRequest(r);
        Require(refused.empty(), "\"req\": " + refused);
        // FindRequest answers null for an unknown name, so this line relies on CheckRequest having
        // refused such a name just before. "quit" is let through because it ends the play loop.
        Require(Driver::FindRequest(r["cmd"].get<std::string>())->changesGame || r["cmd"] == "quit",
                "\"" + r["cmd"].get<std::string>() + "\" changes nothing and is never recorded");
    } else if (type == "pause") {
        Require(Member(l, "paused").is_boolean(), "\"paused\" must be a bool");
    } else {
        // The digest is optional; without one the replay finishes with no final comparison.
        Require(type == "reload" || type == "end", "unknown line type \"" + type + "\"");
        if (type == "end" && l.contains("digest"))
            Require(l["digest"].is_string() && l["digest"].get<std::string>().size() == 16,
                    "\"digest\" must be 16 hex digits");
    }
}

// The result feeds the scene digest. Arrays keep their order, so reordering components or children
// changes the digest, while object keys are sorted by the json type and may be written here in any
// order. Adding or renaming a key changes the digest of the same scene, so older recordings would
// stop matching.
json ObjectTree(const SceneObject& o) {
    json components = json::array();
    for (const auto& c : o.Components()) {
        json fields = c->Type().FieldsJson(*c);
        components.push_back({{"type", c->Type().name}, {"enabled", c->Enabled()}, {"fields", std::move(fields)}});
    }
    json children = json::array();
    for (const auto& ch : o.Children()) children.push_back(ObjectTree(*ch));
    return {{"name", o.Name()},
            {"tag", o.Tag()},
            {"active", o.ActiveSelf()},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

// Counts every level of an ObjectTree list: a root with two children, one of which has a child of
// its own, gives 1 + (1 + 1) + 1 = 4.
std::size_t CountObjects(const json& list) {
    std::size_t n = 0;
    for (const json& o : list) n += 1 + CountObjects(o["children"]);
    return n;
}

// Writes one line without indentation, as Driver::Handle expects. Invalid UTF-8 is replaced
// instead of making dump() throw, so odd bytes in a saved text or an event cannot stop a capture.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

/// A scratch data folder, removed with everything in it when the replay ends.
class ScratchFolder {
public:
    // mkdtemp writes the generated name over the X's, so it needs a mutable buffer. On failure it
    // returns null and the path stays empty, which RunReplay tests.
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "ringforge-replay-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    // The empty test skips a folder that was never made.
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// First of two passes. It checks the lines one by one and keeps only the header, some counts and
// the final digest, so memory does not grow with the session. RunReplay reads the lines again
// through `out.in`, so the stream must be seekable and outlive `out`. On failure `out` may be
// partly filled.
bool ParseReplay(std::istream& in, ReplayFile& out, std::string& error) {
    out = {};
    out.in = &in;
    std::string line;
    bool tooLong = false, ended = false, sawEnd = false;
    int number = 0;
    uint64_t lastFrame = 0;
    while (Driver::ReadLine(in, line, tooLong)) {
        ended = in.eof();  // the file's last line has no newline: cut off mid-line
        ++number;
        try {
            Require(!tooLong, fmt::format("the line is over the limit of {} bytes", kMaxLineBytes));
            Require(!ended, "the file ends in the middle of this line (cut off?)");
            // Even an empty line after the end is refused.
            Require(!sawEnd, "a line after the session's end");
            json value;
            JsonTextError e;
            // Parsed first: the message reads the error, so it must not be built in the same call.
            const bool parsed = ParseJsonText(line, value, e, false, kMaxLineBytes);
            Require(parsed, e.Message());
            // The header has no frame number and is not counted in `lines`.
            if (number == 1) {
                CheckHeader(value);
                out.header = std::move(value);
                continue;
            }
            CheckLine(value);
            const uint64_t n = value["n"].get<uint64_t>();
            // Equal numbers are fine, since requests and pauses share the frame count of the frame
            // that follows them: 5, 5, 6 passes, while 5, 4 fails.
            Require(n >= lastFrame, fmt::format("frame {} comes after frame {}", n, lastFrame));
            lastFrame = n;
            sawEnd = value["t"] == "end";
            if (value["t"] == "reload") ++out.reloads;
            if (sawEnd) {
                out.endLine = number;
                out.endDigest = value.value("digest", "");
            }
            ++out.lines;
        } catch (const LineError& le) {
            error = fmt::format("line {}: {}", number, le.what);
            return false;
        } catch (const json::exception& je) {
            // Catches what the json library throws when a value has another type than a check
            // expected, so such a line is reported like any other bad one.
            error = fmt::format("line {}: {}", number, je.what());
            return false;
        }
    }
    if (number == 0) {
        error = "line 1: the file is empty";
        return false;
    }
    // An "end" line is not required: a recording that simply stops after a whole line is accepted,
    // with `endDigest` left empty.
    return true;
}

std::string ReplayWarning(const ReplayFile& file) {
    if (file.reloads == 0) return "";
    return fmt::format(
        "warning: the session reloaded the scene files {} time(s) (F5); they are replayed as they are now, so "
        "this replay cannot show that it plays as the session did",
        file.reloads);
}

ReplayResult CaptureState(GameSession& session) { return CaptureState(session.GetEngine()); }

// Reads the running game, so it has to be called before the session shuts down. Frame count, prefs
// and events come from global services; only the scene comes from `engine`.
ReplayResult CaptureState(Engine& engine) {
    ReplayResult result;
    result.frame = Time::FrameCount();
    result.prefs = CurrentPrefs();
    result.events = json::array();
    for (const auto& e : SdkServices::Get().Analytics().Events()) result.events.push_back(e.ToJson());
    Scene& scene = engine.ActiveScene();
    json objects = json::array();
    for (const auto& r : scene.Roots()) objects.push_back(ObjectTree(*r));
    result.scene = {{"index", scene.BuildIndex()}, {"name", scene.Name()}, {"objects", std::move(objects)}};
    result.prefsDigest = DigestText(Dump(result.prefs));
    result.eventsDigest = DigestText(Dump(result.events));
    result.sceneDigest = DigestText(Dump(result.scene));
    // The frame number is part of the text, so the same prefs, events and scene reached at another
    // frame give another digest. The three partial digests show which part differs when two runs
    // disagree.
    result.digest =
        DigestText(result.prefsDigest + result.eventsDigest + result.sceneDigest + std::to_string(result.frame));
    return result;
}

// Needs a captured result, since it reads members of `scene`. The last line appears whenever
// `recordedDigest` is set, which also happens on a mismatch, so print this only after RunReplay
// returned true.
std::string ReplayResult::Summary() const {
    return fmt::format(
               "replayed to frame {}, scene {} ({})\nprefs   {}  ({} keys)\nevents  {}  ({} events)\nscene   {}  ({} "
               "objects)\ndigest  {}\n",
               frame, scene["index"].dump(), scene["name"].get<std::string>(), prefsDigest, prefs.size(), eventsDigest,
               events.size(), sceneDigest, CountObjects(scene["objects"]), digest) +
           (recordedDigest.empty() ? "" : "the same final state as the recording\n");
}

// Takes a file that ParseReplay accepted; most reads here are unchecked for that reason. Version
// and content are compared first, before any state is touched. Then the recorded progress is laid
// out in a scratch folder, a driver is started on it, the lines are played and the final state is
// compared. `result` is filled only once the lines have been played.
bool RunReplay(const ReplayFile& file, const ReplayOptions& options, ReplayResult& result, std::string& error,
               const std::function<void()>& atEnd) {
    const json& h = file.header;
    if (h["version"] != RINGFORGE_VERSION) {
        error = fmt::format("the recording was made with ringforge {}; this is ringforge {}",
                            h["version"].get<std::string>(), RINGFORGE_VERSION);
        return false;
    }
    const std::string digest = ContentDigest(options.contentDir);
    if (h["content"] != digest) {
        error = fmt::format("the recording was made with other content (digest {}); {} has digest {}",
                            h["content"].get<std::string>(), options.contentDir.string(), digest);
        return false;
    }
    // Declared before the driver and so destroyed after it: the folder is removed only when the
    // game using it is gone.
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        error = "cannot make a scratch folder for the replay";
        return false;
    }
    {
        // The saved progress as the recorded game found it.
        std::unique_ptr<SettingsStore> store = SettingsStore::Open(scratch.Path() / "prefs.sqlite3");
        for (auto it = h["prefs"].begin(); it != h["prefs"].end(); ++it) {
            const json& v = it.value()["value"];
            if (it.value()["type"] == "int")
                store->SetInt(it.key(), static_cast<int32_t>(v.get<int64_t>()));
            else if (it.value()["type"] == "float")
                store->SetFloat(it.key(), v.get<float>());
            else
                store->SetString(it.key(), v.get<std::string>());
        }
        // The store closes at the end of this block, before the driver starts a game on the same
        // folder.
        store->Checkpoint();
    }
    {
        std::ofstream ads(scratch.Path() / "ads.json");
        ads << Dump(h["ads"]);
    }
    Screen::SetSize(h["screen"][0].get<int>(), h["screen"][1].get<int>());

    SessionOptions o;
    o.dataDir = scratch.Path();
    o.contentDir = options.contentDir;
    o.seed = h["seed"].get<uint64_t>();
    o.dev = h["options"]["dev"].get<bool>();
    // The texts as they were recorded (a recording from before languages is in English).
    if (const json& lang = h["options"].value("language", json(Messages::kEnglish)); lang.is_string())
        o.language = lang.get<std::string>();
    // The window's clock: its real start moment and, each frame, the seconds recorded since.
    auto wall = std::make_shared<double>(0);
    if (h["clock"].is_string()) {
        const DeviceClock::TimePoint start = *DeviceClock::Parse(h["clock"].get<std::string>());
        // The lambda holds its own share of `wall` and reads it at each call, so assigning `*wall`
        // in the loop moves the game's clock. With a start of 12:00:00 and 90.5 recorded seconds
        // it answers 12:01:30.5.
        o.clock = [start, wall] {
            return start +
                   std::chrono::duration_cast<DeviceClock::TimePoint::duration>(std::chrono::duration<double>(*wall));
        };
    }
    Driver driver(o);
    if (!driver.Ok()) {
        error = driver.StartError();
        return false;
    }
    // The screen as recorded (the driver starts every session on the default one): its size,
    // and a phone's pixel ratio and notch.
    Screen::SetSize(h["screen"][0].get<int>(), h["screen"][1].get<int>());
    const json& recorded = h["options"];
    Screen::SetPixelsPerPoint(recorded.value("pointRatio", 1.0f));
    if (recorded.contains("safeArea")) {
        const json& a = recorded["safeArea"];
        Screen::SetSafe({a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()});
    }
    GameSession& session = driver.Session();
    bool stopped = false;
    // The flag is looked at between lines only, so a request that runs many frames finishes before
    // the replay stops.
    if (options.afterFrame)
        session.SetAfterStep([&] {
            if (!options.afterFrame()) stopped = true;
        });

    // The lines again, one at a time: every one passed the checks.
    std::istream& in = *file.in;
    // ParseReplay read up to the end and left the stream failed; seekg does nothing on a failed
    // stream, so the state is cleared first.
    in.clear();
    in.seekg(0);
    std::string text;
    bool tooLong = false;
    // Starts at 1 for the header, so messages use the same numbering as ParseReplay.
    int number = 1;
    Driver::ReadLine(in, text, tooLong);  // the header
    while (!stopped && Driver::ReadLine(in, text, tooLong)) {
        ++number;
        json l;
        JsonTextError parseError;
        if (tooLong || !ParseJsonText(text, l, parseError, false, kMaxLineBytes) || !l.is_object()) {
            error = fmt::format("line {}: the file changed while it was replayed", number);
            return false;
        }
        const struct { int number; } line{number};
        const uint64_t n = l["n"].get<uint64_t>();
        // A negative limit plays everything. With 100, the frame line recorded at 99 is the last
        // one played, and requests recorded at 100 are left out. One request that runs many frames
        // can carry the replay past the limit.
        if (options.untilFrame >= 0 && n >= static_cast<uint64_t>(options.untilFrame)) break;
        // Each line carries the frame count from before it was played, so a request that now runs
        // fewer or more frames than it did is noticed at the very next line.
        if (n != Time::FrameCount()) {
            error = fmt::format(
                "line {}: recorded at frame {}, but the replay is at frame {}: it no longer follows "
                "the recording",
                line.number, n, Time::FrameCount());
            return false;
        }
        // An "end" line matches none of the branches below, but its frame number has been compared
        // by now.
        const std::string t = l["t"].get<std::string>();
        if (t == "frame") {
            if (l.contains("screen")) Screen::SetSize(l["screen"][0].get<int>(), l["screen"][1].get<int>());
            // The clock and the inputs are set before Step, so that the frame sees them; the
            // inputs are queued in the recorded order.
            if (l.contains("w")) *wall = l["w"].get<double>();
            if (l.contains("in")) {
                for (const json& e : l["in"]) {
                    const std::string kind = e[0].get<std::string>();
                    InputEvent ev;
                    if (kind == "key" || kind == "hold" || kind == "lift") {
                        ev.kind = kind == "key"    ? InputEvent::Kind::Key
                                  : kind == "hold" ? InputEvent::Kind::KeyHeld
                                                   : InputEvent::Kind::KeyLifted;
                        ev.key = KeyFromName(e[1].get<std::string>());
                    } else {
                        // Up can be the fallback because CheckInput lets only these four pointer
                        // kinds through.
                        ev.kind = kind == "move"     ? InputEvent::Kind::Move
                                  : kind == "down"   ? InputEvent::Kind::Down
                                  : kind == "cancel" ? InputEvent::Kind::Cancel
                                                     : InputEvent::Kind::Up;
                        ev.position = Vector2(e[1].get<float>(), e[2].get<float>());
                    }
                    Input::Queue(ev);
                }
            }
            session.Step(l["dt"].get<float>());
        } else if (t == "req") {
            // The answer is ignored. If the request ends differently than it did, the next frame
            // number or the final digest shows it.
            driver.Handle(Dump(l["req"]));
            if (driver.QuitRequested()) break;
        } else if (t == "pause") {
            session.SetPaused(l["paused"].get<bool>());
        } else if (t == "reload") {
            ReloadSceneFiles();
        }
    }

    result = CaptureState(session);
    // Compared only after a full run: a replay cut short by `untilFrame` or by the callback is not
    // in the state the recording ended in.
    if (!file.endDigest.empty() && options.untilFrame < 0 && !stopped) {
        result.recordedDigest = file.endDigest;
        if (result.recordedDigest != result.digest) {
            error = fmt::format(
                "line {}: the recording ended in state {}, the replay in {}: it no longer "
                "follows the recording",
                file.endLine, result.recordedDigest, result.digest);
            return false;
        }
    }
    // Runs while the game is still alive, and only when the replay succeeded.
    if (atEnd) atEnd();
    // The hook refers to locals of this call, so it is taken off before the session shuts down.
    session.SetAfterStep({});
    session.Shutdown();
    return true;
}

}  // namespace rf
