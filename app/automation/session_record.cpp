// Writing a recorded session: one flushed line per event of the session.
#include "app/automation/session_record.h"

#include "app/automation/replay.h"
#include "app/automation/whole_file.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/settings_store.h"

namespace rf {
namespace {

using nlohmann::json;

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash as h, so a digest can be fed piece by piece: hashing "ab" gives the same
// as hashing "a" and then "b" from that result, which is how ContentDigest chains names and
// blocks. The product wraps at 64 bits, as unsigned arithmetic does by rule.
uint64_t Fnv(std::string_view text, uint64_t h = kFnvOffset) {
    for (const char c : text) {
        // Without the cast a byte of 0x80 or more would be sign-extended where char is signed,
        // changing the upper bits too, and the digest would depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    return h;
}

json EntryJson(const StoreEntry& e) {
    switch (e.Type()) {
        case StoreType::Int: return {{"type", "int"}, {"value", std::get<int32_t>(e.value)}};
        case StoreType::Float: return {{"type", "float"}, {"value", std::get<float>(e.value)}};
        case StoreType::String: return {{"type", "string"}, {"value", std::get<std::string>(e.value)}};
    }
    return nullptr;
}

json EntriesJson(const std::vector<StoreEntry>& entries) {
    // Starts as an object so that an empty store gives {} and not null.
    json out = json::object();
    for (const auto& e : entries) out[e.key] = EntryJson(e);
    return out;
}

}  // namespace

std::string DigestText(std::string_view text) { return fmt::format("{:016x}", Fnv(text)); }

std::string ContentDigest(const std::filesystem::path& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // The message catalogues change only the words shown, never what the game does, and the
    // page fetches only its own language's: a recording in any language plays against the
    // same content.
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() != ".po" && it->path().extension() != ".pot")
            files.push_back(it->path());
    // The directory iterator's order is unspecified and the hash depends on order: unsorted, the
    // same folder could give different digests.
    std::sort(files.begin(), files.end());
    uint64_t h = kFnvOffset;
    for (const fs::path& f : files) {
        h = Fnv(f.lexically_relative(contentDir).generic_string(), h);
        // The zero byte ends the name, so a name "ab" with bytes "c" and a name "a" with bytes
        // "bc" do not run together into the same input.
        h = Fnv(std::string_view("\0", 1), h);
        std::ifstream in(f, std::ios::binary);
        std::array<char, 1 << 14> buf{};
        // The last read comes up short and fails while gcount still holds its bytes: a file of
        // 20000 bytes is hashed as 16384 and then 3616, and the read after that gets 0 and ends
        // the loop.
        while (in.read(buf.data(), buf.size()) || in.gcount() > 0)
            h = Fnv(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount())), h);
    }
    return fmt::format("{:016x}", h);
}

// Call it before the game starts on that folder; afterwards it would show the session's own
// changes. A store that cannot be opened gives the same empty object as a missing one.
json StartingPrefs(const std::filesystem::path& dataDir, bool fresh) {
    const std::filesystem::path file = dataDir / "prefs.sqlite3";
    std::error_code ec;
    if (fresh || !std::filesystem::exists(file, ec)) return json::object();
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(file);
    return store ? EntriesJson(store->All()) : json::object();
}

json CurrentPrefs() { return EntriesJson(PlayerPrefs::Store().All()); }

json PrefsOf(const SettingsStore& store) { return EntriesJson(store.All()); }

json InputEventJson(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Move: return {"move", e.position.x, e.position.y};
        case InputEvent::Kind::Down: return {"down", e.position.x, e.position.y};
        case InputEvent::Kind::Up: return {"up", e.position.x, e.position.y};
        case InputEvent::Kind::Cancel: return {"cancel", e.position.x, e.position.y};
        case InputEvent::Kind::Key: return {"key", KeyName(e.key)};
        case InputEvent::Kind::KeyHeld: return {"hold", KeyName(e.key)};
        case InputEvent::Kind::KeyLifted: return {"lift", KeyName(e.key)};
    }
    return nullptr;
}

SessionRecorder::SessionRecorder(std::string mode) : mode_(std::move(mode)) {}

// The observer holds this recorder's address, so it is taken off before the recorder goes; an
// event queued later would otherwise reach a dead object.
SessionRecorder::~SessionRecorder() { Input::SetQueueObserver({}); }

bool SessionRecorder::OpenFile(const std::filesystem::path& file, std::string& error) {
    file_.open(file, std::ios::binary | std::ios::trunc);
    if (!file_) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    return true;
}

void SessionRecorder::Write(const json& line) {
    // The compact dump escapes line breaks inside strings, so a record stays on one line. Invalid
    // UTF-8 becomes the replacement character, where the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (file_.is_open()) {
        file_ << text;
        file_.flush();
    }
    if (keep_ && !memoryFull_) {
        // Once one line does not fit, all later ones are left out too, even short ones that would:
        // what memory holds is then an unbroken beginning of the session, not one with gaps.
        if (memory_.size() + text.size() > kMaxMemoryBytes)
            memoryFull_ = true;
        else
            memory_ += text;
    }
}

void SessionRecorder::Start(const GameSession& session, const json& startPrefs, const json& clock) {
    const SessionOptions& o = session.Options();
    json ads = json::array();
    // As ads is already an array, each pair is appended as a two-element array, which keeps order
    // and repeats.
    for (const auto& [flag, value] : o.adOptions) ads.push_back({flag, value});
    lastW_ = Screen::Width();
    lastH_ = Screen::Height();
    // The language comes from Messages, since the one in the options may be empty when none was
    // asked for.
    json options = {{"dev", o.dev}, {"fresh", o.fresh}, {"adOptions", ads}, {"language", Messages::Language()}};
    // A phone's screen: its pixels a point (a finger's touch around a small control) and its
    // notch's insets shape where a touch lands; a plain screen records neither.
    if (Screen::PixelsPerPoint() != 1) options["pointRatio"] = Screen::PixelsPerPoint();
    if (const SafeInsets in = Screen::Safe(); !(in == SafeInsets{}))
        options["safeArea"] = {in.top, in.right, in.bottom, in.left};
    Write({{"t", kReplayMagic},
           {"format", kReplayFormat},
           {"version", RINGFORGE_VERSION},
           {"content", ContentDigest(o.contentDir)},
           {"mode", mode_},
           {"seed", o.seed},
           {"options", options},
           {"clock", clock},
           {"screen", {lastW_, lastH_}},
           {"ads", SdkServices::Get().AdConfiguration().ToJson()},
           {"prefs", startPrefs}});
}

void SessionRecorder::ListenToInput() {
    Input::SetQueueObserver([this](const InputEvent& e) { pending_.push_back(e); });
}

void SessionRecorder::Frame(float dt, std::optional<double> wall, int screenW, int screenH) {
    json line = {{"t", "frame"}, {"n", Time::FrameCount()}, {"dt", dt}};
    if (wall) line["w"] = *wall;
    // Start stored the size of the first line, so a frame names the screen only when it differs
    // from the last size written.
    if (screenW != lastW_ || screenH != lastH_) {
        line["screen"] = {screenW, screenH};
        lastW_ = screenW;
        lastH_ = screenH;
    }
    if (!pending_.empty()) {
        json in = json::array();
        for (const InputEvent& e : pending_) in.push_back(InputEventJson(e));
        line["in"] = std::move(in);
        pending_.clear();
    }
    Write(line);
}

void SessionRecorder::Request(const json& req) { Write({{"t", "req"}, {"n", Time::FrameCount()}, {"req", req}}); }

void SessionRecorder::Pause(bool paused) { Write({{"t", "pause"}, {"n", Time::FrameCount()}, {"paused", paused}}); }

void SessionRecorder::Reload() { Write({{"t", "reload"}, {"n", Time::FrameCount()}}); }

void SessionRecorder::End(GameSession& session) {
    if (ended_) return;
    // Set before the line is written, so a second call adds nothing and SaveCopy knows that
    // memory_ already holds its closing line.
    ended_ = true;
    Write({{"t", "end"}, {"n", Time::FrameCount()}, {"digest", CaptureState(session).digest}});
}

std::string SessionRecorder::SaveCopy(const std::filesystem::path& file) const {
    if (!keep_) return "this session is not kept in memory";
    if (memoryFull_)
        return fmt::format("this session is longer than {} MiB; start the game with --record FILE to keep it all",
                           kMaxMemoryBytes >> 20);
    if (ended_ || !Engine::HasCurrent()) return WriteWholeFile(file, memory_);
    // The copy of a session still running ends as a finished one does, with the digest of the
    // state now, so the replay can check that it reaches it and a cut copy is told from a whole.
    const json end = {{"t", "end"}, {"n", Time::FrameCount()}, {"digest", CaptureState(Engine::Current()).digest}};
    return WriteWholeFile(file, memory_ + end.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace rf
