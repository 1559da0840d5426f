// Feeds one long-lived automation driver: any input must be answered, never crash it.
// - Input starting with '!': operations mode. Its bytes pick a scene, then, in turn, one
//   described operation of one component in that scene (and the persistent objects) and the
//   arguments to call it with (numbers of every size, bools, texts), each call followed by a
//   frame: every operation reachable by name must take any argument without crashing.
//   Building a scene costs far more than the calls, so the calls go to the active scene as
//   the inputs before left it, unless the first byte is 0xf0 or more: then scene (byte % 3)
//   is loaded afresh first. A fault found without that byte may need the inputs before it;
//   with it (the seeds have it), an input plays the same from any state.
// - Any other input: request lines, as a driver client sends them. Time asked for within the
//   driver's limits (frames to step or drag, seconds to advance) is cut to a few frames per
//   line: the driver's own limits allow minutes of play per line, which finds nothing new but
//   would make each such input take seconds. Values outside the limits go through unchanged,
//   so the driver's refusals are still reached.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/automation/driver.h"
#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace {

/// The driver's data folder, one per process (a forked run starts hundreds), removed at exit.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ringforge-fuzz-driver-" + std::to_string(::getpid()));
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// Reads the input front to back; past its end every read answers 0.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Empty() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T Raw() {
        T v{};
        uint8_t b[sizeof(T)] = {};
        for (auto& x : b) x = Byte();
        std::memcpy(&v, b, sizeof v);
        return v;
    }
};

nlohmann::json Arg(Bytes& in) {
    switch (in.Byte() % 8) {
        case 0: return static_cast<int>(in.Byte()) - 128;  // small, often negative
        case 1: return in.Raw<int32_t>();
        case 2: return in.Raw<int64_t>();
        case 3: {
            const double d = in.Raw<double>();
            return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(1e300);
        }
        case 4: return (in.Byte() & 1) != 0;
        case 5: return std::numeric_limits<int32_t>::min();
        case 6: return std::string(in.Byte() % 16, static_cast<char>('a' + in.Byte() % 26));
        default: return -1;
    }
}

void CollectComponents(const std::vector<std::unique_ptr<rf::SceneObject>>& list, std::vector<rf::Component*>& out) {
    for (const auto& o : list) {
        for (const auto& c : o->Components())
            if (!c->Type().ops.empty()) out.push_back(c.get());
        CollectComponents(o->Children(), out);
    }
}

void CallOperations(rf::Driver& driver, Bytes& in) {
    rf::Engine& engine = driver.Session().GetEngine();
    if (const uint8_t pick = in.Byte(); pick >= 0xf0)
        driver.Handle(R"({"cmd":"load","index":)" + std::to_string(pick % 3) + "}");
    for (int call = 0; call < 16 && !in.Empty(); ++call) {
        std::vector<rf::Component*> components;
        CollectComponents(engine.ActiveScene().Roots(), components);
        CollectComponents(engine.PersistentScene().Roots(), components);
        if (components.empty()) return;
        rf::Component* c = components[in.Raw<uint16_t>() % components.size()];
        const auto& ops = c->Type().ops;
        const rf::OpInfo& op = ops[in.Byte() % ops.size()];
        // Mostly the arity the operation takes, sometimes one more or fewer.
        int count = op.arity < 0 ? in.Byte() % 4 : op.arity;
        if (const uint8_t wrong = in.Byte(); wrong % 16 == 0) count = std::max(0, count + (wrong & 16 ? 1 : -1));
        std::vector<nlohmann::json> args;
        for (int i = 0; i < count; ++i) args.push_back(Arg(in));
        (void)c->CallOp(op.name, args);
        driver.Handle(R"({"cmd":"step","frames":2})");
    }
}

/// The most time one request line of a fuzz input may ask for, by the argument that asks.
double MostPerLine(const std::string& key) {
    if (key == "frames") return 8;
    if (key == "seconds") return 0.25;
    return -1;  // not a time
}

/// The line as the driver gets it: unchanged, unless it asks for more time than a fuzz input
/// may take while staying within the driver's limit (read from the driver's request table).
std::string WithShortTime(const std::string& line) {
    nlohmann::json req;
    rf::JsonTextError error;
    if (!rf::ParseJsonText(line, req, error) || !req.is_object()) return line;
    auto cmd = req.find("cmd");
    if (cmd == req.end() || !cmd->is_string()) return line;
    const rf::DriverRequest* request = rf::Driver::FindRequest(cmd->get<std::string>());
    if (!request) return line;
    bool cut = false;
    for (const rf::RequestArg& arg : request->args) {
        const double most = MostPerLine(arg.key);
        auto it = req.find(arg.key);
        if (most < 0 || it == req.end() || !it->is_number()) continue;
        if (const double v = it->get<double>(); v > most && v <= arg.hi) {
            *it = most;
            cut = true;
        }
    }
    return cut ? req.dump() : line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const DataDir dir;
    static std::unique_ptr<rf::Driver> driver = [] {
        rf::Debug::SetConsole(false);
        rf::SessionOptions o;
        o.dataDir = dir.path;
        o.fresh = true;
        return std::make_unique<rf::Driver>(o);
    }();
    if (size > 0 && data[0] == '!') {
        Bytes in{data + 1, size - 1};
        CallOperations(*driver, in);
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find("quit") == std::string::npos) driver->Handle(WithShortTime(line));
        start = end + 1;
    }
    return 0;
}
