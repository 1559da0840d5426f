// Request handling of the automation driver. Every command validates its arguments before it
// changes anything, so a failed request leaves the game as it was.
#include "app/automation/driver.h"
#include "app/automation/session_record.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/haptics.h"
#include "engine/core/input.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/gfx/screen_capture.h"
#include "engine/sdk/ad_screen.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measure.h"

namespace rf {
namespace {

using nlohmann::json;

// The frame length when a request gives no "dt", and the one that click, drag, pause and the like
// use for the frames they run themselves.
constexpr float kDefaultDt = 1.0f / 60.0f;
// The upper bound of "seconds" in one advance request, an hour. CheckAdvance limits the frame
// count separately, since a small "dt" turns few seconds into many frames.
constexpr double kMaxAdvanceSeconds = 3600.0;

// The shape of every refusal: "ok" false and the reason in "error". HandleRequest adds the
// caller's "id" afterwards, so handlers need not.
json Fail(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }

// Thrown by the readers below and turned into a Fail answer in HandleRequest, so a handler can use
// a reader's result without testing it.
struct ArgError {
    std::string message;
};

// Typed argument readers: absent → default, wrong type → ArgError.
double NumberArg(const json& req, const char* key, double def) {
    // This test must come first: on a const json, operator[] with a missing key is undefined
    // behaviour rather than a null.
    if (!req.contains(key)) return def;
    const json& v = req[key];
    if (!v.is_number()) throw ArgError{std::string("\"") + key + "\" must be a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw ArgError{std::string("\"") + key + "\" must be finite"};
    return d;
}

/// A whole number in [lo, hi]; anything else (a fraction, out of range) is refused before any
/// conversion, so no value is cut or wrapped.
int64_t WholeArg(const json& req, const char* key, int64_t def, int64_t lo, int64_t hi) {
    const double d = NumberArg(req, key, static_cast<double>(def));
    // The range is compared while the value is still a double, because converting an out-of-range
    // double to int64_t is undefined. With bounds 0 and 10, 2.5 fails the floor test, 11 fails the
    // upper bound and 3.0 passes as 3.
    if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw ArgError{fmt::format("\"{}\" must be a whole number from {} to {}", key, lo, hi)};
    return static_cast<int64_t>(d);
}

// Sequence numbers fit in a double exactly up to 2^53, far beyond any session's count.
constexpr int64_t kMaxSeq = int64_t{1} << 53;

// Reads "since" for the requests that report a growing record (log, events, sounds, haptics). It
// defaults to 0; the lower bound of 0 keeps the cast to unsigned from wrapping.
uint64_t SeqArg(const json& req) { return static_cast<uint64_t>(WholeArg(req, "since", 0, 0, kMaxSeq)); }

/// A screenshot's name: a plain file name in the data folder, so a request cannot write
/// anywhere else (no folders, no "..", no hidden files).
bool PlainPngName(const std::string& name) {
    constexpr std::size_t kMaxName = 128;
    if (name.empty() || name.size() > kMaxName || name[0] == '.') return false;
    // Five characters is the shortest name with something before the extension, as in "a.png". The
    // length test also keeps size() - 4 from wrapping below zero. The comparison is
    // case-sensitive, so "a.PNG" is refused.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    // An allow list rather than a deny list: slash, backslash, colon, space and every non-ASCII
    // byte fall out without being named.
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

/// The settings an ads request changes: every key but the request's own.
json AdChanges(const json& req) {
    // Works on a copy, since the request itself is const and HandleRequest still needs its "id"
    // for the answer.
    json changes = req;
    changes.erase("cmd");
    changes.erase("id");
    return changes;
}

/// Parses a request line. A number too large for a double makes the parser give up on the
/// whole line; it is read again as text so the refusal can still carry the request's "id".
json ParseRequest(const std::string& line, std::string& error) {
    // Bounds the repair loop. Each pass can quote one overflowing number, so a line crammed with
    // them costs at most nine parses.
    constexpr int kMaxOverflows = 8;
    std::string text = line;
    // For {"id":7,"cmd":"advance","seconds":1e999} the first pass fails on 1e999, quotes it and
    // records the error; the second pass parses and returns the object with its id. A non-empty
    // error beside a usable object therefore means "refuse, but answer to this id".
    for (int pass = 0; pass <= kMaxOverflows; ++pass) {
        json req;
        JsonTextError e;
        if (ParseJsonText(text, req, e, false, Driver::kMaxLineBytes)) return req;
        // The parser's byte position is taken as the end of the offending token, so the token
        // starts its own length earlier. The guard stops the unsigned subtraction from wrapping.
        const std::size_t start = e.byte >= e.token.size() ? e.byte - e.token.size() : 0;
        // Only a number overflow whose text really stands at that position can be repaired by
        // quoting. Any other error ends the loop, and the first error found is the one kept.
        if (!e.numberOverflow || text.compare(start, e.token.size(), e.token) != 0) {
            if (error.empty()) error = "request is " + e.Message();
            break;
        }
        if (error.empty()) error = "number " + e.token + " is out of range";
        // Quoting turns the number into a string, which the parser accepts whatever its size. The
        // changed text serves only to recover the "id"; Handle does not run the command.
        text.replace(start, e.token.size(), "\"" + e.token + "\"");
    }
    if (error.empty()) error = "request has too many numbers out of range";
    return json();
}

// "Name[k]" → ("Name", k); "#k" → ("", k) with byIndex.
struct PathStep {
    std::string name;
    int index = 0;
    bool byIndex = false;
};

// Reads one path step and returns false for a malformed one. The whole index must be digits:
// "Slot[2x]", "Slot[]" and "#-1" are refused instead of being taken as literal names.
bool ParseStep(std::string_view text, PathStep& out) {
    if (text.empty()) return false;
    if (text[0] == '#') {
        int k = -1;
        auto [p, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), k);
        // Checking that the parse stopped exactly at the end catches trailing characters, and k <
        // 0 catches the minus sign that from_chars accepts.
        if (ec != std::errc() || p != text.data() + text.size() || k < 0) return false;
        out = {"", k, true};
        return true;
    }
    // The last bracket counts, so "A[1][2]" means the third object named "A[1]".
    const std::size_t open = text.rfind('[');
    if (open != std::string_view::npos && text.back() == ']') {
        int k = -1;
        auto [p, ec] = std::from_chars(text.data() + open + 1, text.data() + text.size() - 1, k);
        if (ec != std::errc() || p != text.data() + text.size() - 1 || k < 0) return false;
        out = {std::string(text.substr(0, open)), k, false};
        return true;
    }
    // A bare name means the first object of that name, the same as index 0.
    out = {std::string(text), 0, false};
    return true;
}

// Returns the object where the running count of matches reaches the step's index, or null. By
// index every object counts; by name only namesakes do. The count belongs to the caller, so a
// search can go on from one list into the next as if they were a single list.
SceneObject* PickFrom(const std::vector<std::unique_ptr<SceneObject>>& list, const PathStep& step, int& seen) {
    for (const auto& o : list) {
        if (step.byIndex) {
            if (seen++ == step.index) return o.get();
        } else if (o->Name() == step.name) {
            if (seen++ == step.index) return o.get();
        }
    }
    return nullptr;
}

// Turns a slash-separated path into an object. All steps are parsed before the walk starts, so a
// malformed step is reported as such even when an earlier step would have found nothing. Returns
// null with the error set on failure.
SceneObject* FindByPath(Engine& engine, const std::string& path, std::string& error) {
    std::vector<PathStep> steps;
    std::size_t start = 0;
    // The comparison includes path.size() so that an empty path or a trailing slash still yields
    // one empty step, which ParseStep refuses. It also guarantees that steps[0] exists below.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        PathStep s;
        if (!ParseStep(part, s)) {
            error = "bad path step \"" + std::string(part) + "\" in \"" + path + "\"";
            return nullptr;
        }
        steps.push_back(std::move(s));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // One count runs through both scenes' roots. With two roots "Canvas" in the active scene and
    // one in the persistent scene, "Canvas[2]" is the persistent one. StepFor numbers roots in the
    // same order, and the two must stay in step.
    int seen = 0;
    SceneObject* at = PickFrom(engine.ActiveScene().Roots(), steps[0], seen);
    if (!at) at = PickFrom(engine.PersistentScene().Roots(), steps[0], seen);
    for (std::size_t i = 1; at && i < steps.size(); ++i) {
        // Below the root each level counts from zero, as only one list of children is searched
        // there.
        int n = 0;
        at = PickFrom(at->Children(), steps[i], n);
    }
    if (!at) error = "no object at path \"" + path + "\"";
    return at;
}

// The step that picks `o` out of `list`: its name, with [k] when siblings share the name.
std::string StepFor(const SceneObject& o, const std::vector<const std::vector<std::unique_ptr<SceneObject>>*>& lists) {
    int before = 0;
    int same = 0;
    bool passed = false;
    for (const auto* list : lists)
        for (const auto& s : *list) {
            // Set before the counting below, so the object itself is not among those before it.
            // For the second of three namesakes, before ends at 1 and same at 3, which gives
            // "Name[1]".
            if (s.get() == &o) passed = true;
            if (s->Name() != o.Name()) continue;
            ++same;
            if (!passed) ++before;
        }
    return same > 1 ? o.Name() + "[" + std::to_string(before) + "]" : o.Name();
}

/// A path that leads back to the same object through FindByPath, also among namesakes
/// (the flying numbers, copies of a template).
std::string TargetPath(Engine& engine, const SceneObject& o) {
    // The chain runs from the object up to its root, so chain.back() is the root and the path is
    // built from the back.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* at = &o; at; at = at->ParentObject()) chain.push_back(at);
    // Roots are numbered across the active scene first and the persistent scene second, the order
    // FindByPath searches.
    std::string path = StepFor(*chain.back(), {&engine.ActiveScene().Roots(), &engine.PersistentScene().Roots()});
    // The decrement happens in the test, so the body sees i from size - 2 down to 0. With a chain
    // of object, parent and root it adds the parent among the root's children, then the object
    // among the parent's; a lone root adds nothing.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        path += '/';
        path += StepFor(*chain[i], {&chain[i + 1]->Children()});
    }
    return path;
}

// Collects in depth-first order, each parent before its children, so positions in the result are
// repeatable for an unchanged scene. Inactive objects are included, and an object with several
// components of the type appears once.
void CollectWithComponent(const std::vector<std::unique_ptr<SceneObject>>& list, const std::string& type,
                          std::vector<SceneObject*>& out) {
    for (const auto& o : list) {
        if (o->GetComponentByName(type)) out.push_back(o.get());
        CollectWithComponent(o->Children(), type, out);
    }
}

json ComponentNames(const SceneObject& o) {
    json names = json::array();
    for (const auto& c : o.Components()) names.push_back(c->Type().name);
    return names;
}

// Gives each component's fields under its type name. Components of the same type are kept apart by
// a suffix, as JSON object keys must differ.
json InspectComponents(const SceneObject& o) {
    json out = json::object();
    for (const auto& c : o.Components()) {
        json fields = c->Type().FieldsJson(*c);
        // A type's own "enabled" field wins; the component's flag is added only where no such
        // field exists and the type is not passive.
        if (!c->Type().passive && !fields.contains("enabled")) fields["enabled"] = c->Enabled();
        std::string key = c->Type().name;
        // With three components of type Image the keys become "Image", "Image#1" and "Image#2".
        for (int k = 1; out.contains(key); ++k) key = c->Type().name + "#" + std::to_string(k);
        out[key] = std::move(fields);
    }
    return out;
}

// Appends the object and everything under it, parents first, to one flat array. Each entry carries
// a full path, so a caller can use it as the target of a later request.
void ListBelow(Engine& engine, const SceneObject& o, json& out) {
    out.push_back({{"path", TargetPath(engine, o)}, {"active", o.ActiveSelf()}, {"components", ComponentNames(o)}});
    for (const auto& ch : o.Children()) ListBelow(engine, *ch, out);
}

/// Where a pointer must go to touch the object, in screen pixels.
bool ScreenCentre(SceneObject& o, Vector2& out, std::string& error) {
    // An inactive object is refused here rather than touched at a place where the player sees
    // nothing. This tests the whole chain of parents, not just the object's own flag.
    if (!o.ActiveInHierarchy()) {
        error = PathOf(&o) + " is not active";
        return false;
    }
    // Only objects laid out by a RectTransform have a place on the screen here; for others the
    // caller gets an error and out stays unset.
    if (auto* rect = dynamic_cast<RectTransform*>(o.transform())) {
        out = rect->ScreenRect().Center();
        return true;
    }
    error = PathOf(&o) + " is not a UI element";
    return false;
}

}  // namespace

// Starts a session of the driver's own. The screen and the link opener are process-wide, so they
// are set here, and the screen is set before the session exists so that the game starts up with
// that size.
Driver::Driver(SessionOptions options, DriverRenderer renderer) : renderer_(std::move(renderer)) {
    // Forced whatever the caller passed.
    options.deterministic = true;
    // Every session starts on the phone's screen, whatever an earlier one's screen request set.
    Screen::SetSize(ScreenState{}.width, ScreenState{}.height);
    Screen::SetSafe({});
    session_ = std::make_unique<GameSession>(std::move(options));
    // Replaces the opener so that a link in the game is logged and reported as opened, and no
    // browser starts during a run.
    Application::SetLinkOpener([](const std::string& url) {
        Debug::Log("link not opened in a headless run: " + url);
        return true;
    });
}

// Takes over a session that is already running. It leaves the screen size, the options and the
// link opener as the host set them, and the adopted flag tells the destructor to do the same.
Driver::Driver(std::unique_ptr<GameSession> session, DriverRenderer renderer)
    : session_(std::move(session)), renderer_(std::move(renderer)), adopted_(true) {}

// Clears only the opener that this driver installed; an adopted session's host keeps its own.
Driver::~Driver() {
    if (!adopted_) Application::SetLinkOpener({});
}

// An empty result means the session started without errors; several errors are joined one per
// line. It is the one method here that copes with a missing session, so callers should ask it
// before sending requests.
std::string Driver::StartError() const {
    if (!session_) return "the game did not start";
    std::string all;
    for (const auto& e : session_->Errors()) all += (all.empty() ? "" : "\n") + e;
    return all;
}

// Runs up to the given number of frames and stops early once quit is set. Zero frames is valid and
// does nothing.
void Driver::Frames(int frames, float dt) {
    for (int i = 0; i < frames && !quit_; ++i) Step(dt);
}

// Runs one frame. Without a screenshot function the session just steps; with one, captures that
// the game asked for during the frame are drawn and reported straight after it, each as done or
// failed.
void Driver::Step(float dt) {
    if (!renderer_.screenshot) {
        session_->Step(dt);
        return;
    }
    // The driver draws only when asked, so it serves the game's own captures itself: claimed
    // before the frame (the queue fails unclaimed ones at its end), drawn after it.
    ScreenCapture::SetRendererPresent(true);
    session_->Step(dt);
    for (const CaptureRequest& r : ScreenCapture::TakePending()) {
        // An empty string from the renderer means success; any other text is the reason, which is
        // passed on to whoever asked for the capture.
        const std::string error = renderer_.screenshot(r.path.string());
        if (error.empty())
            ScreenCapture::ReportDone(r.id);
        else
            ScreenCapture::ReportFailed(r.id, error);
    }
}

// Finds the object a request names. When several forms are given, "path" wins over "tag", and
// "tag" over "component". Returns null with the error set on failure. The pointer is for immediate
// use: a frame may destroy the object.
SceneObject* Driver::ResolveTarget(const json& spec, std::string& error) {
    Engine& engine = session_->GetEngine();
    if (spec.contains("path")) {
        // Types are tested here as well as in CheckArg, because Set also calls this with a spec it
        // builds itself.
        if (!spec["path"].is_string()) {
            error = "\"path\" must be a text";
            return nullptr;
        }
        return FindByPath(engine, spec["path"].get<std::string>(), error);
    }
    if (spec.contains("tag")) {
        if (!spec["tag"].is_string()) {
            error = "\"tag\" must be a text";
            return nullptr;
        }
        SceneObject* o = SceneObject::FindWithTag(spec["tag"].get<std::string>());
        if (!o) error = "no active object with tag \"" + spec["tag"].get<std::string>() + "\"";
        return o;
    }
    if (spec.contains("component") && spec["component"].is_string()) {
        const std::string type = spec["component"].get<std::string>();
        int index = 0;
        if (spec.contains("index")) {
            const json& k = spec["index"];
            // Unsigned and signed values are compared in their own types; reading a huge unsigned
            // value as int64_t could make it negative. The limit keeps the cast to int below in
            // range.
            if (!k.is_number_integer() ||
                (k.is_number_unsigned() ? k.get<uint64_t>() > (1u << 30) : k.get<int64_t>() < 0)) {
                error = "\"index\" must be a whole number from 0 to " + std::to_string(1 << 30);
                return nullptr;
            }
            index = static_cast<int>(k.get<int64_t>());
        }
        // The index counts through the active scene's matches first and then the persistent
        // scene's. With two matches in the first and one in the second, index 2 is the persistent
        // one and index 3 is an error.
        std::vector<SceneObject*> found;
        CollectWithComponent(engine.ActiveScene().Roots(), type, found);
        CollectWithComponent(engine.PersistentScene().Roots(), type, found);
        if (index >= static_cast<int>(found.size())) {
            error = "no object #" + std::to_string(index) + " with a " + type;
            return nullptr;
        }
        return found[static_cast<std::size_t>(index)];
    }
    error = "missing target: give \"path\", \"tag\" or \"component\"";
    return nullptr;
}

// ---- the requests ----------------------------------------------------------------------------
// Each request is one function of Driver::Answers and one entry of the table below: its name,
// whether it changes the game, its arguments' rules and the rules between them.

struct Driver::Answers {
    static json Ok() { return {{"ok", true}}; }
    static json FrameOnly() { return {{"ok", true}, {"frame", Time::FrameCount()}}; }
    // Time comes from the unscaled clock, the one Advance measures by, so a script can compare the
    // two.
    static json FrameAndTime() {
        return {{"ok", true}, {"frame", Time::FrameCount()}, {"time", Time::UnscaledTimePrecise()}};
    }

    static json Hello(Driver& d, const json&) {
        Engine& engine = d.session_->GetEngine();
        return {{"ok", true},
                {"version", RINGFORGE_VERSION},
                {"scene", engine.ActiveScene().BuildIndex()},
                {"frame", Time::FrameCount()},
                {"language", Messages::Language()}};
    }
    static json SceneInfo(Driver& d, const json&) {
        Engine& engine = d.session_->GetEngine();
        return {{"ok", true}, {"index", engine.ActiveScene().BuildIndex()}, {"name", engine.ActiveScene().Name()}};
    }
    // Loads a scene, runs one frame and then reports the scene that is active, rather than
    // repeating the number asked for.
    static json Load(Driver& d, const json& req) {
        const double index = req["index"].get<double>();
        // The order matters: the magnitude is tested before the cast to int, which is undefined
        // for a value that does not fit. The table gives "index" a very wide range so that
        // fractions and huge numbers also get the "no scene" answer.
        if (index != std::floor(index) || std::abs(index) > 1e6 || !SceneManager::IsRegistered(static_cast<int>(index)))
            return Fail("no scene with build index " + req["index"].dump());
        SceneManager::LoadScene(static_cast<int>(index));
        d.Frames(1, kDefaultDt);
        return {{"ok", true}, {"index", d.session_->GetEngine().ActiveScene().BuildIndex()}};
    }
    static json Step(Driver& d, const json& req) {
        // By default one frame of a sixtieth of a second. With "frames" 0 nothing runs, and the
        // answer just reports the present frame and time.
        d.Frames(static_cast<int>(NumberArg(req, "frames", 1)), static_cast<float>(NumberArg(req, "dt", kDefaultDt)));
        return FrameAndTime();
    }
    // Runs whole frames until the unscaled clock has moved on by "seconds". Where each frame adds
    // dt, 0.05 seconds at a dt of 0.02 takes three frames and ends near 0.06, so the time may
    // overshoot by part of a frame.
    static json Advance(Driver& d, const json& req) {
        const double seconds = NumberArg(req, "seconds", 0);
        const auto dt = static_cast<float>(NumberArg(req, "dt", kDefaultDt));
        // The end is fixed before the first frame, so rounding in single frames does not pile up
        // in the target. The tiny allowance in the loop's test keeps a clock that falls short only
        // by rounding from costing an extra frame.
        const double until = Time::UnscaledTimePrecise() + seconds;
        while (!d.quit_ && Time::UnscaledTimePrecise() + 1e-9 < until) d.Step(dt);
        return FrameAndTime();
    }
    // Describes one object without running a frame. Children are listed by bare name and only one
    // level deep; "list" gives the full paths of everything below.
    static json Find(Driver& d, const json& req) {
        std::string error;
        SceneObject* o = d.ResolveTarget(req, error);
        if (!o) return Fail(error);
        json children = json::array();
        for (const auto& ch : o->Children()) children.push_back(ch->Name());
        json found = {{"ok", true},
                      {"path", TargetPath(d.session_->GetEngine(), *o)},
                      {"name", o->Name()},
                      {"tag", o->Tag()},
                      {"active", o->ActiveSelf()},
                      {"activeInHierarchy", o->ActiveInHierarchy()},
                      {"children", children},
                      {"components", ComponentNames(*o)}};
        // A UI element's place on the screen: where a finger goes to touch it (a front-end's
        // own input, as the browser test plays by touch).
        if (auto* rect = dynamic_cast<RectTransform*>(o->transform())) {
            const Rect r = EventSystem::TouchRect(*rect);
            found["rect"] = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
            // A control drawn smaller than its touch: where it is drawn, too.
            if (const Rect d = rect->ScreenRect(); d.width != r.width || d.height != r.height)
                found["drawn"] = {{"x", d.x}, {"y", d.y}, {"width", d.width}, {"height", d.height}};
        }
        // A label: what it shows and, with fonts to measure by, whether that fits its rect.
        if (const Text* t = o->GetComponent<Text>()) {
            found["text"] = t->text;
            if (const std::optional<TextFitInfo> fit = TextMeasure::Measure(*t)) {
                found["overflows"] = fit->overflows;
                found["missingGlyphs"] = fit->missingGlyphs;
            }
        }
        return found;
    }
    // Like Find, but with the values of the components' fields in place of the children and the
    // screen rectangle.
    static json Inspect(Driver& d, const json& req) {
        std::string error;
        SceneObject* o = d.ResolveTarget(req, error);
        if (!o) return Fail(error);
        return {{"ok", true},
                {"path", TargetPath(d.session_->GetEngine(), *o)},
                {"active", o->ActiveSelf()},
                {"activeInHierarchy", o->ActiveInHierarchy()},
                {"components", InspectComponents(*o)}};
    }
    // With a target, lists what lies below it but not the target itself. Without one, lists the
    // active scene from its roots; persistent objects are reached only by naming a target there.
    static json List(Driver& d, const json& req) {
        Engine& engine = d.session_->GetEngine();
        json objects = json::array();
        if (req.contains("path") || req.contains("tag") || req.contains("component")) {
            std::string error;
            SceneObject* o = d.ResolveTarget(req, error);
            if (!o) return Fail(error);
            for (const auto& ch : o->Children()) ListBelow(engine, *ch, objects);
        } else {
            for (const auto& r : engine.ActiveScene().Roots()) ListBelow(engine, *r, objects);
        }
        return {{"ok", true}, {"objects", objects}};
    }
    /// The component named by "component" on the object named by "path" or "tag" (call, set).
    static Component* Callee(Driver& d, const json& req, json& failure) {
        const std::string type = req["component"].get<std::string>();
        json target = req;
        // Without this, a request lacking "path" and "tag" would be resolved by component search
        // and act on the first match. With it, such a request fails as having no target.
        target.erase("component");  // here "component" names the callee, not the target form
        std::string error;
        SceneObject* o = d.ResolveTarget(target, error);
        if (!o) {
            failure = Fail(error);
            return nullptr;
        }
        Component* c = o->GetComponentByName(type);
        if (!c) failure = Fail(PathOf(o) + " has no " + type);
        return c;
    }
    // Calls a named method of a component with plain values. A missing "args" means an empty list,
    // and "result" appears in the answer only when the method returned something other than null.
    static json Call(Driver& d, const json& req) {
        json failure;
        Component* c = Callee(d, req, failure);
        if (!c) return failure;
        std::vector<json> args;
        if (req.contains("args"))
            for (const auto& a : req["args"]) args.push_back(a);
        OpResult r = c->CallOp(req["method"].get<std::string>(), args);
        if (!r.ok) return Fail(r.error);
        json answer = Ok();
        if (!r.result.is_null()) answer["result"] = r.result;
        return answer;
    }
    static json Set(Driver& d, const json& req) {
        json failure;
        Component* c = Callee(d, req, failure);
        if (!c) return failure;
        const std::string field = req["field"].get<std::string>();
        FieldContext ctx;
        // Lets a field that refers to another object be set by path. The error text is dropped;
        // SetField sees only a null for a path that leads nowhere.
        ctx.resolve = [&d](const std::string& path) {
            std::string ignored;
            return d.ResolveTarget(json{{"path", path}}, ignored);
        };
        if (std::string e = c->Type().SetField(*c, field, req["value"], ctx); !e.empty()) return Fail(e);
        json answer = Ok();
        // Read back from the component rather than copied from the request, so the caller sees
        // what the field holds after any conversion. FindField cannot miss here, as SetField has
        // just accepted the same name.
        answer["value"] = c->Type().FindField(field)->get(*c);
        return answer;
    }
    // Shared by click and press. The position is worked out before the first frame and the object
    // is not used after it, since the game may move or destroy it in answer to the touch.
    static json Touch(Driver& d, const json& req, bool lift) {
        std::string error;
        SceneObject* o = d.ResolveTarget(req, error);
        if (!o) return Fail(error);
        Vector2 at;
        if (!ScreenCentre(*o, at, error)) return Fail(error);
        // The pointer stays down for one full frame before it is lifted. Setting both states
        // before a single frame would leave the game seeing only the last one.
        Input::SetPointer(at, true);
        d.Frames(1, kDefaultDt);
        if (lift) {
            Input::SetPointer(at, false);
            d.Frames(1, kDefaultDt);
        }
        return FrameOnly();
    }
    static json Click(Driver& d, const json& req) { return Touch(d, req, true); }
    // Leaves the pointer down after the answer. It stays so over later step or advance requests
    // until a release, or another request that sets the pointer, lifts it.
    static json Press(Driver& d, const json& req) { return Touch(d, req, false); }
    // Lifts the pointer without naming a place and runs a frame so the game can react.
    static json Release(Driver& d, const json&) {
        Input::SetPointerDown(false);
        d.Frames(1, kDefaultDt);
        return FrameOnly();
    }
    // Presses at one object, moves in equal steps to the other and lifts there. It takes frames +
    // 2 frames in all: one for the press, one for each step and one for the release, so 12 steps
    // make 14 frames.
    static json Drag(Driver& d, const json& req) {
        std::string error;
        SceneObject* from = d.ResolveTarget(req["from"], error);
        if (!from) return Fail("from: " + error);
        SceneObject* to = d.ResolveTarget(req["to"], error);
        if (!to) return Fail("to: " + error);
        Vector2 a, b;
        // Both ends are measured before the pointer goes down. A bad "to" therefore fails without
        // leaving a drag half done, and the path stays fixed even if the objects move during it.
        if (!ScreenCentre(*from, a, error)) return Fail("from: " + error);
        if (!ScreenCentre(*to, b, error)) return Fail("to: " + error);
        Input::SetPointer(a, true);
        d.Frames(1, kDefaultDt);
        const int n = static_cast<int>(NumberArg(req, "frames", 10));
        // Counting from 1 skips the start, where the press already was, and ends on the target.
        // From x 100 to x 200 in 4 steps the pointer visits 125, 150, 175 and 200. The rule that
        // "frames" is at least 1 keeps the division valid.
        for (int i = 1; i <= n; ++i) {
            Input::SetPointer(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)), true);
            d.Frames(1, kDefaultDt);
        }
        Input::SetPointer(b, false);
        d.Frames(1, kDefaultDt);
        return FrameOnly();
    }
    // Moves the pointer to raw screen pixels for one frame. "down" defaults to false, so a move in
    // the middle of a hand-made drag must repeat "down": true or it ends the drag.
    static json Pointer(Driver& d, const json& req) {
        const auto x = static_cast<float>(req["x"].get<double>());
        const auto y = static_cast<float>(req["y"].get<double>());
        Input::SetPointer(Vector2(x, y), req.value("down", false));
        d.Frames(1, kDefaultDt);
        return FrameOnly();
    }
    static json Key(Driver& d, const json& req) {
        // CheckKey has already refused names that map to no key.
        Input::PressKey(KeyFromName(req["key"].get<std::string>()));
        d.Frames(2, kDefaultDt);
        return FrameOnly();
    }
    static json Prefs(Driver&, const json&) { return {{"ok", true}, {"prefs", CurrentPrefs()}}; }
    // Writes one preference of the type named in "type". The casts stay in range because
    // CheckSetPref has compared the value with the 32-bit limits, and the last branch can only
    // mean "string".
    static json SetPref(Driver&, const json& req) {
        const std::string key = req["key"].get<std::string>();
        const std::string type = req["type"].get<std::string>();
        const json& v = req["value"];
        if (type == "int")
            PlayerPrefs::SetInt(key, static_cast<int32_t>(v.get<int64_t>()));
        else if (type == "float")
            PlayerPrefs::SetFloat(key, static_cast<float>(v.get<double>()));
        else
            PlayerPrefs::SetString(key, v.get<std::string>());
        // ok: the game holds the value; saved: it also reached the disk (false on a full disk).
        return {{"ok", true}, {"saved", PlayerPrefs::Store().Saved()}};
    }
    // Reports log lines by sequence number. "next" is meant to be sent back as "since", so a
    // script can poll without reading old lines again; events, sounds and haptics work the same
    // way.
    static json Log(Driver&, const json& req) {
        json lines = json::array();
        for (const auto& l : Debug::Lines(SeqArg(req)))
            lines.push_back({{"seq", l.seq}, {"level", ToString(l.level)}, {"text", l.text}});
        return {{"ok", true}, {"lines", lines}, {"next", Debug::NextSeq()}};
    }
    static json Events(Driver&, const json& req) {
        json events = json::array();
        for (const auto& e : SdkServices::Get().Analytics().Events(SeqArg(req))) events.push_back(e.ToJson());
        return {{"ok", true}, {"events", events}, {"next", SdkServices::Get().Analytics().NextSeq()}};
    }
    static json Sounds(Driver&, const json& req) {
        // A recorder exists only when sounds are not played on a device, so null here is an
        // ordinary state and not a failure of the audio.
        NullMixer* recorder = AudioSystem::Get().Recorder();
        if (!recorder) return Fail("sounds are going to a device, not recorded");
        return {{"ok", true}, {"sounds", recorder->SoundsJson(SeqArg(req))}, {"next", recorder->NextSeq()}};
    }
    static json HapticsAsked(Driver&, const json& req) {
        json asked = json::array();
        for (const Haptics::Asked& a : Haptics::Since(SeqArg(req)))
            asked.push_back({{"seq", a.seq}, {"pattern", a.pattern}, {"why", a.why}});
        return {{"ok", true}, {"haptics", asked}, {"next", Haptics::NextSeq()}};
    }
    // Applies the changes to a copy of the current configuration, so keys that are not named keep
    // their values and an error leaves the live settings alone. CheckAds tried the same changes on
    // default settings; errors are tested again because the base differs.
    static json Ads(Driver&, const json& req) {
        AdSettings settings = SdkServices::Get().AdConfiguration();
        const std::vector<std::string> errors = ApplyAdSettingsJson(AdChanges(req), settings, "ads");
        if (!errors.empty()) return Fail(errors.front());
        SdkServices::Get().SetAdConfiguration(settings);
        return {{"ok", true}, {"settings", settings.ToJson()}};
    }
    // Reports the simulated network's state without changing it. "showing" is null when no ad is
    // up, and "close" is given only while one is, laid out for the present screen size.
    static json Ad(Driver&, const json&) {
        SimulatedAdNetwork* network = SdkServices::Get().SimulatedAds();
        if (!network) return Fail("the ad network is not the simulated one");
        json loaded = json::array();
        for (AdFormat f : network->LoadedFormats()) loaded.push_back(ToString(f));
        const auto showing = network->CurrentlyShowing();
        json answer = {{"ok", true},
                       {"showing", showing ? json(ToString(*showing)) : json(nullptr)},
                       {"loaded", loaded},
                       {"secondsLeft", network->ShowSecondsLeft()}};
        if (showing) {
            // Where the ad's close button is, for a player's finger (the browser test's touch).
            const AdBox close =
                LayoutAdScreen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())).close;
            answer["close"] = {{"x", close.x}, {"y", close.y}, {"width", close.w}, {"height", close.h}};
        }
        return answer;
    }
    // Closes the ad without running a frame, so the game's reaction to it shows only after a later
    // step or advance.
    static json AdClose(Driver&, const json&) {
        SimulatedAdNetwork* network = SdkServices::Get().SimulatedAds();
        if (!network) return Fail("the ad network is not the simulated one");
        if (!network->CloseCurrentAd()) return Fail("no ad is showing");
        return Ok();
    }
    // Runs one frame after the change so that the game has met the pause by the time the answer
    // goes out. Resume does the same.
    static json PauseGame(Driver& d, const json&) {
        d.session_->SetPaused(true);
        d.Frames(1, kDefaultDt);
        return Ok();
    }
    static json ResumeGame(Driver& d, const json&) {
        d.session_->SetPaused(false);
        d.Frames(1, kDefaultDt);
        return Ok();
    }
    // Without "offset" it adds zero, so the request can also be used just to read the device
    // clock.
    static json Clock(Driver&, const json& req) {
        DeviceClock::AddOffset(NumberArg(req, "offset", 0));
        return {{"ok", true}, {"now", DeviceClock::NowText()}};
    }
    // Changes the size, the safe area or both, and answers with what holds now. A missing width or
    // height keeps its present value. No frame runs here.
    static json ScreenSize(Driver&, const json& req) {
        // As a window resize: the size the canvases fit from the next frame on.
        if (req.contains("width") || req.contains("height"))
            Screen::SetSize(static_cast<int>(NumberArg(req, "width", Screen::Width())),
                            static_cast<int>(NumberArg(req, "height", Screen::Height())));
        if (req.contains("safeArea")) {
            const json& a = req["safeArea"];
            // CheckSafeArea guarantees four numbers, so the fixed indices are valid. The order is
            // top, right, bottom, left, the same as in the answer below.
            Screen::SetSafe({a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()});
        }
        json answer = {{"ok", true}, {"width", Screen::Width()}, {"height", Screen::Height()}};
        // Insets equal to the default are left out, so a missing "safeArea" in the answer means
        // none is set.
        if (const SafeInsets in = Screen::Safe(); !(in == SafeInsets{}))
            answer["safeArea"] = {in.top, in.right, in.bottom, in.left};
        return answer;
    }
    static json Screenshot(Driver& d, const json& req) {
        if (!d.renderer_.screenshot) return Fail("no renderer in a headless run: start the driver with --render");
        // The name is joined to the data folder as it stands. That stays inside the folder only
        // because CheckScreenshot lets no separator through.
        const std::string file = (d.session_->Options().dataDir / req["file"].get<std::string>()).string();
        std::string error = d.renderer_.screenshot(file);
        if (!error.empty()) return Fail(error);
        return {{"ok", true}, {"file", file}};
    }
    // Only sets the flag. Run still writes this answer, then leaves its loop and shuts the session
    // down.
    static json Quit(Driver& d, const json&) {
        d.quit_ = true;
        return Ok();
    }
};

namespace {

// ---- the rules between arguments ----

// The screen's safe-area insets: [top, right, bottom, left] in pixels, as `--safe-area` takes them.
std::string CheckSafeArea(const json& req) {
    if (!req.contains("safeArea")) return "";
    const json& a = req["safeArea"];
    bool good = a.is_array() && a.size() == 4;
    for (const json& v : a)
        good = good && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= Driver::kMaxScreenPixels;
    return good ? ""
                : "\"safeArea\" must be four numbers of pixels from 0 to " + std::to_string(Driver::kMaxScreenPixels) +
                      ": top, right, bottom, left";
}

// Limits seconds and dt together, which no rule for a single argument can do: 10 seconds at a dt
// of 0.01 is 1000 frames. The division is valid because CheckArgs has already refused a dt of 0.
std::string CheckAdvance(const json& req) {
    const double seconds = NumberArg(req, "seconds", 0);
    const double dt = NumberArg(req, "dt", kDefaultDt);
    if (seconds / dt > Driver::kMaxFramesPerRequest)
        return "that is over the limit of " + std::to_string(Driver::kMaxFramesPerRequest) + " frames per request";
    return "";
}

// Unknown names are refused before the handler runs, so no frames pass and nothing is recorded for
// them.
std::string CheckKey(const json& req) {
    const std::string name = req["key"].get<std::string>();
    return KeyFromName(name) == KeyCode::None ? "unknown key \"" + name + "\"" : "";
}

// The type of "value" depends on "type", so the table accepts any value and the pairing is judged
// here.
std::string CheckSetPref(const json& req) {
    const std::string type = req["type"].get<std::string>();
    const json& v = req["value"];
    if (type == "int") {
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and pass. A number written 5.0 is a float to the JSON library and is refused
        // for "int".
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= INT32_MAX
                              : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        return fits ? "" : "\"value\" must be a 32-bit whole number";
    }
    if (type == "float")
        return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max()
                   ? ""
                   : "\"value\" must be a number within the 32-bit float range";
    if (type == "string") return v.is_string() ? "" : "\"value\" must be a text";
    return "\"type\" must be int, float or string";
}

// Tries the changes on throwaway default settings, so wrong keys or values are refused before the
// request is recorded or the live configuration is read. Only the first error is reported.
std::string CheckAds(const json& req) {
    AdSettings settings;
    const std::vector<std::string> errors = ApplyAdSettingsJson(AdChanges(req), settings, "ads");
    return errors.empty() ? "" : errors.front();
}

std::string CheckScreenshot(const json& req) {
    return PlainPngName(req["file"].get<std::string>())
               ? ""
               : "\"file\" must be a plain file name ending in .png (letters, digits, - _ .), written to the data "
                 "folder";
}

using Kind = RequestArg::Kind;

// The same limit of 2^30 as in ResolveTarget; change both together.
constexpr double kMaxIndex = 1 << 30;
constexpr double kMaxPointer = 1e6;
// A hundred years of 365 days, 3,153,600,000 seconds. It is a double because that is more than a
// 32-bit int can hold.
constexpr double kHundredYears = 100.0 * 365 * 24 * 3600;

const RequestArg kPath{.key = "path", .kind = Kind::Text};
const RequestArg kTag{.key = "tag", .kind = Kind::Text};
const RequestArg kComponent{.key = "component", .kind = Kind::Text};
const RequestArg kIndex{.key = "index", .kind = Kind::Whole, .lo = 0, .hi = kMaxIndex};
// The lower bound is open because a frame of no length would never bring Advance to its end and
// would make CheckAdvance divide by zero.
const RequestArg kDt{.key = "dt", .kind = Kind::Number, .lo = 0, .hi = 1, .loOpen = true};
const RequestArg kSince{.key = "since", .kind = Kind::Whole, .lo = 0, .hi = static_cast<double>(kMaxSeq)};

// The arguments that name an object, used both by requests whose target is at the top level and by
// the nested targets of drag.
std::vector<RequestArg> TargetArgs() { return {kPath, kTag, kComponent, kIndex}; }

// ---- checking a request by its rules ----

std::string RangeText(const RequestArg& a) {
    if (a.range) return a.range;
    if (a.loOpen) return fmt::format("more than {} and at most {}", a.lo, a.hi);
    return fmt::format("from {} to {}", a.lo, a.hi);
}

// Declared ahead because the checks call one another: CheckArg calls CheckTarget, which calls
// CheckArgs, which calls CheckArg. It ends after one level, as none of the target's own arguments
// is a target.
std::string CheckTarget(const json& v, const char* key);

// Checks one value against its rule and returns an empty string when it fits, else the message.
// Missing arguments are not its concern; CheckArgs handles those.
std::string CheckArg(const RequestArg& a, const json& v) {
    const std::string name = std::string("\"") + a.key + "\"";
    switch (a.kind) {
        case Kind::Number:
        case Kind::Whole: {
            if (!v.is_number()) return name + " must be a number";
            const double d = v.get<double>();
            if (!std::isfinite(d)) return name + " must be finite";
            // Whole is judged by value and not by JSON type, so 3.0 is accepted where 3 is.
            const bool whole = a.kind == Kind::Whole;
            const bool inRange = (a.loOpen ? d > a.lo : d >= a.lo) && d <= a.hi;
            if ((whole && d != std::floor(d)) || !inRange)
                return name + (whole ? " must be a whole number " : " must be ") + RangeText(a);
            return "";
        }
        case Kind::Text: return v.is_string() ? "" : name + " must be a text";
        case Kind::Name:
            if (!v.is_string()) return name + " must be a text";
            // The store's keys are C strings to SQLite's text functions: a NUL would cut the key.
            return v.get_ref<const std::string&>().find('\0') == std::string::npos
                       ? ""
                       : name + " must not contain a NUL character";
        case Kind::Bool: return v.is_boolean() ? "" : name + " must be a bool";
        case Kind::Target: return CheckTarget(v, a.key);
        case Kind::Values:
            if (v.is_array()) {
                bool plain = true;
                for (const json& e : v) plain = plain && (e.is_number() || e.is_boolean() || e.is_string());
                if (plain) return "";
            }
            return name + " must be an array of numbers, bools or texts";
        // Nothing can be said here: what fits depends on another argument or on the field being
        // set, so the request's own check or its handler decides.
        case Kind::Value: return "";
    }
    return "";
}

// Returns the first problem found, or an empty string. Listed arguments are checked first, in
// table order, then unlisted keys are refused so that a misspelt optional argument is not silently
// ignored. With openArgs the second part is skipped and the request's own check must judge the
// keys.
std::string CheckArgs(const json& req, const std::vector<RequestArg>& args, bool openArgs) {
    for (const RequestArg& a : args) {
        if (!req.contains(a.key)) {
            if (a.required) return std::string("\"") + a.key + "\" is missing";
            continue;
        }
        if (std::string e = CheckArg(a, req[a.key]); !e.empty()) return e;
    }
    if (!openArgs)
        for (auto it = req.begin(); it != req.end(); ++it) {
            if (it.key() == "cmd" || it.key() == "id") continue;
            bool known = false;
            for (const RequestArg& a : args) known = known || it.key() == a.key;
            if (!known) return "unknown argument \"" + it.key() + "\"";
        }
    return "";
}

// Checks the shape of a nested target and puts the argument's name before the message, so the
// caller can tell "from" from "to". Whether the object exists is found out only when the handler
// resolves it.
std::string CheckTarget(const json& v, const char* key) {
    if (!v.is_object())
        return std::string("\"") + key +
               "\" must be a target (an object with \"path\", \"tag\" or "
               "\"component\")";
    if (std::string e = CheckArgs(v, TargetArgs(), false); !e.empty()) return std::string(key) + ": " + e;
    return "";
}

}  // namespace

// The one table that ties a request's name to its rules and its handler. Arguments left without a
// required flag need a default in the handler, and a handler's unchecked reads must match a
// required entry here. changesGame decides whether HandleRequest records the request, so a wrong
// flag would leave a recording incomplete.
const std::vector<DriverRequest>& Driver::Requests() {
    using A = Answers;
    // Built on the first call and constant from then on, so the pointers that FindRequest hands
    // out stay valid.
    static const std::vector<DriverRequest> kRequests = {
        {.name = "hello", .changesGame = false, .answer = &A::Hello},
        {.name = "scene", .changesGame = false, .answer = &A::SceneInfo},
        {.name = "load",
         .changesGame = true,
         .args = {{.key = "index", .kind = Kind::Number, .required = true, .lo = -1e300, .hi = 1e300}},
         .answer = &A::Load},
        {.name = "step",
         .changesGame = true,
         .args = {{.key = "frames", .kind = Kind::Whole, .lo = 0, .hi = kMaxFramesPerRequest}, kDt},
         .answer = &A::Step},
        {.name = "advance",
         .changesGame = true,
         .args = {{.key = "seconds", .kind = Kind::Number, .lo = 0, .hi = kMaxAdvanceSeconds}, kDt},
         .check = &CheckAdvance,
         .answer = &A::Advance},
        {.name = "find", .changesGame = false, .args = TargetArgs(), .answer = &A::Find},
        {.name = "inspect", .changesGame = false, .args = TargetArgs(), .answer = &A::Inspect},
        {.name = "list", .changesGame = false, .args = TargetArgs(), .answer = &A::List},
        {.name = "call",
         .changesGame = true,
         .args = {kPath,
                  kTag,
                  {.key = "component", .kind = Kind::Text, .required = true},
                  {.key = "method", .kind = Kind::Text, .required = true},
                  {.key = "args", .kind = Kind::Values}},
         .answer = &A::Call},
        {.name = "click", .changesGame = true, .args = TargetArgs(), .answer = &A::Click},
        {.name = "press", .changesGame = true, .args = TargetArgs(), .answer = &A::Press},
        {.name = "release", .changesGame = true, .answer = &A::Release},
        {.name = "drag",
         .changesGame = true,
         .args = {{.key = "from", .kind = Kind::Target, .required = true},
                  {.key = "to", .kind = Kind::Target, .required = true},
                  {.key = "frames", .kind = Kind::Whole, .lo = 1, .hi = 10000}},
         .answer = &A::Drag},
        {.name = "pointer",
         .changesGame = true,
         .args = {{.key = "x", .kind = Kind::Number, .required = true, .lo = -kMaxPointer, .hi = kMaxPointer},
                  {.key = "y", .kind = Kind::Number, .required = true, .lo = -kMaxPointer, .hi = kMaxPointer},
                  {.key = "down", .kind = Kind::Bool}},
         .answer = &A::Pointer},
        {.name = "key",
         .changesGame = true,
         .args = {{.key = "key", .kind = Kind::Text, .required = true}},
         .check = &CheckKey,
         .answer = &A::Key},
        {.name = "prefs", .changesGame = false, .answer = &A::Prefs},
        {.name = "setpref",
         .changesGame = true,
         .args = {{.key = "key", .kind = Kind::Name, .required = true},
                  {.key = "type", .kind = Kind::Text, .required = true},
                  {.key = "value", .kind = Kind::Value, .required = true}},
         .check = &CheckSetPref,
         .answer = &A::SetPref},
        {.name = "events", .changesGame = false, .args = {kSince}, .answer = &A::Events},
        {.name = "log", .changesGame = false, .args = {kSince}, .answer = &A::Log},
        {.name = "sounds", .changesGame = false, .args = {kSince}, .answer = &A::Sounds},
        {.name = "haptics", .changesGame = false, .args = {kSince}, .answer = &A::HapticsAsked},
        {.name = "ads", .changesGame = true, .check = &CheckAds, .openArgs = true, .answer = &A::Ads},
        {.name = "ad", .changesGame = false, .answer = &A::Ad},
        {.name = "adclose", .changesGame = true, .answer = &A::AdClose},
        {.name = "pause", .changesGame = true, .answer = &A::PauseGame},
        {.name = "resume", .changesGame = true, .answer = &A::ResumeGame},
        {.name = "clock",
         .changesGame = true,
         .args = {{.key = "offset",
                   .kind = Kind::Number,
                   .lo = -kHundredYears,
                   .hi = kHundredYears,
                   .range = "within a hundred years (in seconds)"}},
         .answer = &A::Clock},
        {.name = "screen",
         .changesGame = true,
         .args = {{.key = "width", .kind = Kind::Whole, .lo = 1, .hi = kMaxScreenPixels},
                  {.key = "height", .kind = Kind::Whole, .lo = 1, .hi = kMaxScreenPixels},
                  {.key = "safeArea", .kind = Kind::Values}},
         .check = &CheckSafeArea,
         .answer = &A::ScreenSize},
        {.name = "set",
         .changesGame = true,
         .args = {kPath,
                  kTag,
                  {.key = "component", .kind = Kind::Text, .required = true},
                  {.key = "field", .kind = Kind::Text, .required = true},
                  {.key = "value", .kind = Kind::Value, .required = true}},
         .answer = &A::Set},
        {.name = "screenshot",
         .changesGame = false,
         .args = {{.key = "file", .kind = Kind::Text, .required = true}},
         .check = &CheckScreenshot,
         .answer = &A::Screenshot},
        {.name = "quit", .changesGame = false, .answer = &A::Quit},
    };
    return kRequests;
}

// A plain search by exact, case-sensitive name; null means there is no such command.
const DriverRequest* Driver::FindRequest(std::string_view name) {
    for (const DriverRequest& r : Requests())
        if (name == r.name) return &r;
    return nullptr;
}

// Refuses a request before anything runs; an empty string means it may. The order matters: the
// request's own check comes last because those functions read arguments without testing that they
// are there or of the right type.
std::string Driver::CheckRequest(const json& req) {
    if (!req.is_object()) return "request must be a JSON object";
    if (!req.contains("cmd") || !req["cmd"].is_string()) return "missing \"cmd\"";
    const std::string& cmd = req["cmd"].get_ref<const std::string&>();
    const DriverRequest* r = FindRequest(cmd);
    if (!r) return "unknown command \"" + cmd + "\"";
    if (std::string e = CheckArgs(req, r->args, r->openArgs); !e.empty()) return e;
    return r->check ? r->check(req) : "";
}

// Answers one line of text. It always returns an answer, also for blank or unreadable lines, so a
// caller can count on one reply for each line sent.
json Driver::Handle(const std::string& line) {
    // A blank line is a request too: a script that sent one waits for its answer like any other.
    if (line.find_first_not_of(" \t\r") == std::string::npos)
        return Fail("the request line is empty: one JSON request per line");
    std::string parseError;
    const json req = ParseRequest(line, parseError);
    // Decided by the error and not by the object: after an out-of-range number has been quoted,
    // the request is readable but must not run.
    if (parseError.empty()) return HandleRequest(req);
    json answer = Fail(parseError);
    if (req.is_object() && req.contains("id")) answer["id"] = req["id"];
    return answer;
}

// Checks, records and runs a request that is already parsed. Refusals, ArgError and JSON
// exceptions all become answers, so one bad request does not end the run; other exceptions pass
// through.
json Driver::HandleRequest(const json& req) {
    json answer;
    try {
        if (std::string refused = CheckRequest(req); !refused.empty()) {
            answer = Fail(refused);
        } else {
            // The lookup cannot return null here, since CheckRequest has just found the same name.
            const DriverRequest& r = *FindRequest(req["cmd"].get_ref<const std::string&>());
            // Recorded after the checks and before the handler. The recording thus holds no
            // refused request, but does hold one whose handler then fails, for example because its
            // object is not there.
            if (recorder_ && r.changesGame) recorder_->Request(req);
            answer = r.answer(*this, req);
        }
    } catch (const ArgError& e) {
        answer = Fail(e.message);
    } catch (const json::exception& e) {
        answer = Fail(std::string("bad request: ") + e.what());
    }
    // Added last so that successes and failures alike carry it. It is copied as it came, whatever
    // its JSON type.
    if (req.is_object() && req.contains("id")) answer["id"] = req["id"];
    return answer;
}

// Reads one line, keeping at most kMaxLineBytes of it, so a huge line cannot fill the memory. It
// returns false only when the input ends before any byte; a last line without a newline still
// counts as a line.
bool Driver::ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        // The newline is consumed but not stored. A carriage return before it is kept, which
        // Handle and the JSON parser treat as white space.
        if (c == '\n') return true;
        if (line.size() < kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;  // the rest of the line is skipped, not kept
    }
    // Reading from the buffer directly bypasses the stream's own state, so the end of input has to
    // be marked by hand.
    in.setstate(std::ios::eofbit);
    return any;
}

// The loop for a script on the other end: one line in, one line out, until quit or the end of
// input. The session is shut down in both cases, and the result is 0 even when requests failed, as
// failures are told in the answers.
int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool tooLong = false;
    while (!quit_ && ReadLine(in, line, tooLong)) {
        const json answer = tooLong
                                ? Fail("request line is over the limit of " + std::to_string(kMaxLineBytes) + " bytes")
                                : Handle(line);
        // Compact output keeps each answer on one line. The replace handler swaps invalid UTF-8,
        // which a game text or a request may contain, for a replacement character; the default
        // would throw and end the run.
        out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        // Flushed for each answer, because the other side may wait for it before it sends the next
        // request.
        out.flush();
    }
    session_->Shutdown();
    return 0;
}

}  // namespace rf
