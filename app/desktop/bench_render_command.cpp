// bench-render on the desktop: the offscreen GL context, the game brought to what is measured,
// and the figures printed. The frames and the yardsticks are app/render's RenderBenchRun, which
// the page's benchRender runs too.
#include "app/desktop/bench_render_command.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <ostream>
#include <sys/resource.h>

#include "app/automation/bench_screens.h"
#include "app/automation/driver.h"
#include "app/desktop/desktop_front_end.h"
#include "app/desktop/offscreen_renderer.h"
#include "app/render/ad_overlay.h"
#include "app/render/frame_renderer.h"
#include "app/render/render_bench.h"
#include "engine/core/application.h"
#include "game/game_session.h"

namespace rf {
namespace {

constexpr int kBenchWidth = 540;
constexpr int kBenchHeight = 960;
constexpr float kBenchDt = 1.0f / 60.0f;

double PeakMemoryMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void PrintFigures(std::ostream& out, const RenderBenchFigures& f) {
    out << fmt::format("frame time: median {:.2f} ms, p99 {:.2f} ms\n", f.medianMs, f.p99Ms);
    // The floor: a clear and one full-screen textured quad on the same framebuffer, the
    // cheapest frame that shows a picture.
    if (f.floorMs > 0)
        out << fmt::format(
            "against the floor: {:.2f} x (the floor frame {:.3f} ms: a clear and one full-screen "
            "textured quad)\n",
            f.AgainstFloor(), f.floorMs);
    if (f.fillMs > 0)
        out << fmt::format("frame cost: {:.2f} full-screen fills (median), p99 {:.2f}; one fill {:.3f} ms\n",
                           f.InFills(f.medianMs), f.InFills(f.p99Ms), f.fillMs);
    // What every frame pays before it draws anything (the clear and the wait for the GL's
    // threads), and the frame's own drawing above it.
    if (f.fillMs > 0 && f.emptyMs > 0)
        out << fmt::format("empty frame: {:.2f} ms, {:.2f} fills; the frame above it: {:.2f} fills\n", f.emptyMs,
                           f.InFills(f.emptyMs), f.InFills(f.medianMs - f.emptyMs));
    // Counts from the renderer and GL themselves: they do not drift with the machine's load.
    out << fmt::format("draw calls per frame: median {:.0f}, max {:.0f}\n", f.drawCalls, f.drawCallsMax);
    out << fmt::format("texture uploads per frame: median {:.0f}, max {:.0f}, all {:.0f}\n", f.uploads, f.uploadsMax,
                       f.uploadsAll);
    out << fmt::format("shaded pixels per frame: median {:.0f} ({:.2f} screens; UI quads {:.2f} screens)\n",
                       f.shadedScreens * kBenchWidth * kBenchHeight, f.shadedScreens, f.uiQuadScreens);
}

}  // namespace

int BenchRender(const CliContext& ctx, int frames, int scene, const std::string& screenName) {
    const BenchScreen* screen = FindBenchScreen(screenName);
    if (!screenName.empty() && !screen) {
        *ctx.err << "ringforge: bench-render: no screen \"" << screenName << "\"\n";
        return kExitFailure;
    }
    std::string error;
    auto renderer = OffscreenRenderer::Open(error);
    if (!renderer) {
        *ctx.err << "ringforge: " << error << "\n";
        return kExitFailure;
    }
    // A screen is measured on a fresh install in a scratch folder (the player's own progress
    // is neither read nor changed); a scene on the data folder as given.
    std::filesystem::path scratch;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<GameSession> own;
    GameSession* session = nullptr;
    auto cleanUp = [&] {
        driver.reset();
        own.reset();
        if (scratch.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    };
    if (screen) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "ringforge-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) scratch = made;
        SessionOptions o = DesktopSessionOptions(ctx, true);
        o.dataDir = scratch;
        o.fresh = true;
        driver = std::make_unique<Driver>(o);
        if (!driver->Ok()) {
            *ctx.err << "ringforge: " << driver->StartError() << "\n";
            cleanUp();
            return kExitFailure;
        }
        session = &driver->Session();
    } else {
        own = std::make_unique<GameSession>(DesktopSessionOptions(ctx, true));
        if (!own->Ok()) {
            for (const std::string& e : own->Errors()) *ctx.err << "ringforge: " << e << "\n";
            return kExitFailure;
        }
        session = own.get();
    }
    FrameRenderer& frame = renderer->Frame();
    frame.ClaimCaptures();
    frame.overlay = [ads = std::make_shared<AdOverlay>()](UiRenderer& ui, int w, int h) { ads->Draw(ui, w, h); };
    Screen::SetSize(kBenchWidth, kBenchHeight);
    if (screen) {
        for (const std::string& request : screen->requests) {
            const nlohmann::json answer = driver->Handle(request);
            if (answer.value("ok", true) == false) {
                *ctx.err << "ringforge: bench-render: " << screen->name << ": " << answer.dump() << "\n";
                cleanUp();
                return kExitFailure;
            }
        }
    } else {
        // The gym is what a player looks at most, the run next: measure one of them, not the
        // loading screen before it. The run is measured while the boxer runs down the road.
        session->GetEngine().LoadSceneNow(scene);
    }
    RenderBenchRun run(frame, kBenchWidth, kBenchHeight, frames,
                       [&frame] { frame.RenderOffscreen(kBenchWidth, kBenchHeight); });
    while (!run.Done()) run.Frame([session] { session->Step(kBenchDt); });
    const RenderBenchFigures f = run.Figures();
    const std::string what = screen ? fmt::format("screen {}", screen->name) : fmt::format("scene {}", scene);
    *ctx.out << fmt::format("bench-render: {}, {} frames at {} x {} ({}), first {} not timed\n", what, frames,
                            kBenchWidth, kBenchHeight, GlRendererName(), f.warmup);
    PrintFigures(*ctx.out, f);
    *ctx.out << fmt::format("peak memory: {:.1f} MiB\n", PeakMemoryMiB());
    *ctx.out << fmt::format("GPU objects created in the steady state: {} (scene meshes cached: {})\n",
                            f.createdInSteadyState, frame.Scene().CachedMeshCount());
    session->Shutdown();
    cleanUp();
    return kExitOk;
}

}  // namespace rf
