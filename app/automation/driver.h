// The automation driver: one JSON request per line in, one JSON answer per line out, playing
// the game headless by pointer, keys and time (docs/automation.md). Bad input of any kind is
// answered with "ok": false and a message; the driver never crashes or hangs on it.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_session.h"

namespace rf {

class SceneObject;
class SessionRecorder;

/// What a front-end with a renderer offers the driver (the desktop build sets it).
struct DriverRenderer {
    /// Renders the current frame into a PNG; answers an error text, or empty on success.
    std::function<std::string(const std::string& file)> screenshot;
};

class Driver;

/// One argument a request takes. Every request's arguments are checked against its rules
/// before it runs (and a replay checks each recorded request by the same rules), so a failed
/// request changes nothing and a recording holds only requests the driver accepts.
struct RequestArg {
    enum class Kind {
        Number,  // finite, within [lo, hi] (above lo when loOpen)
        Whole,   // a whole number within [lo, hi]
        Text,    // a text
        Name,    // a text without a NUL character (store keys, C strings downstream)
        Bool,
        Target,  // an object naming a target: "path", "tag" or "component" with "index"
        Values,  // an array of numbers, bools and texts (an operation's arguments)
        Value,   // any JSON value (a field's new value, checked by the field)
    };
    const char* key = "";
    Kind kind = Kind::Value;
    bool required = false;
    double lo = 0, hi = 0;
    bool loOpen = false;
    const char* range = nullptr;  // the range in words, when "from lo to hi" would not say it
};

/// One request the driver answers: adding a request is adding one entry to Driver::Requests().
struct DriverRequest {
    const char* name = "";
    /// Recorded with --record and played by a replay; read-only requests are neither.
    bool changesGame = false;
    std::vector<RequestArg> args = {};
    /// Rules between arguments, or on a value the rules above cannot say (null: none).
    std::string (*check)(const nlohmann::json& req) = nullptr;
    /// Keys beyond `args` are checked by `check` (the ads request's settings).
    bool openArgs = false;
    nlohmann::json (*answer)(Driver& driver, const nlohmann::json& req) = nullptr;
};

class Driver {
public:
    static constexpr int kMaxFramesPerRequest = 100000;
    /// A request line longer than this is answered with an error after reading at most this
    /// much of it; the rest of the line is skipped. Requests are a few hundred bytes.
    static constexpr std::size_t kMaxLineBytes = 1 << 20;
    /// The largest screen side the screen request accepts.
    static constexpr int kMaxScreenPixels = 8192;

    explicit Driver(SessionOptions options, DriverRenderer renderer = {});
    /// Drives a game that is already running (the browser page's): its screen and link
    /// opener stay as the front-end set them.
    explicit Driver(std::unique_ptr<GameSession> session, DriverRenderer renderer = {});
    ~Driver();

    /// False when the game could not start; StartError() says why.
    bool Ok() const { return session_ && session_->Ok(); }
    std::string StartError() const;

    /// Answers one request line.
    nlohmann::json Handle(const std::string& line);
    /// The same for a request already parsed (the bot's, which need not go through text).
    nlohmann::json HandleRequest(const nlohmann::json& req);
    /// Reads requests until end of input or quit; one flushed answer line per request.
    int Run(std::istream& in, std::ostream& out);
    bool QuitRequested() const { return quit_; }
    /// One line without its newline; false at end of input. Keeps at most kMaxLineBytes.
    /// A last line without a newline leaves `in` at its end (eof set).
    static bool ReadLine(std::istream& in, std::string& line, bool& tooLong);
    GameSession& Session() { return *session_; }
    /// Every request the driver answers, in the order docs/automation.md lists them.
    static const std::vector<DriverRequest>& Requests();
    /// The entry for `name`, or null.
    static const DriverRequest* FindRequest(std::string_view name);
    /// Why the driver would refuse `req` before running it, or empty when its arguments pass.
    static std::string CheckRequest(const nlohmann::json& req);
    /// Every request that may change the game goes to `recorder` before it runs (null: none).
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

private:
    struct Answers;  // one function per request (driver.cpp)
    friend struct Answers;
    SceneObject* ResolveTarget(const nlohmann::json& spec, std::string& error);
    void Frames(int frames, float dt);
    /// One frame; with a renderer, the screenshots the game asked for in it (K) are written.
    void Step(float dt);
    std::unique_ptr<GameSession> session_;
    DriverRenderer renderer_;
    SessionRecorder* recorder_ = nullptr;
    bool adopted_ = false;  // drives a front-end's running game
    bool quit_ = false;
};

}  // namespace rf
