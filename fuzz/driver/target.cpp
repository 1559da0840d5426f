// Feeds one long-lived automation driver: any input must be answered, never crash it. Frame
// counts are capped by the driver, so inputs cannot make it run for long.
// - Input starting with '!': operations mode. Its bytes pick a scene, then, in turn, one
//   described operation of one component in that scene (and the persistent objects) and the
//   arguments to call it with (numbers of every size, bools, texts), each call followed by a
//   frame: every operation reachable by name must take any argument without crashing.
// - Any other input: request lines, as a driver client sends them.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/headless/driver.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace {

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
    driver.Handle(R"({"cmd":"load","index":)" + std::to_string(in.Byte() % 3) + "}");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<rf::Driver> driver = [] {
        rf::Debug::SetConsole(false);
        rf::SessionOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / ("ringforge-fuzz-driver-" + std::to_string(::getpid()));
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
        std::string line = text.substr(start, end - start);
        // Long runs of time make fuzzing slow without finding anything new.
        if (line.find("quit") == std::string::npos) driver->Handle(line);
        start = end + 1;
    }
    return 0;
}
