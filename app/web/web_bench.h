// The page's render bench (ringforge.benchRender in ringforge-page.js): a page opened with
// ?bench starts no game; each bench brings a fresh install to one of the bench screens with the
// driver and times its frames on the page's own WebGL2 canvas, as the desktop's bench-render
// does offscreen.
#pragma once

namespace rf {

/// True when the page was opened for the bench.
bool WebBenchRequested();
/// Makes the canvas's context and loads the fonts, then tells the page it is ready; false
/// (and the page says why) when that fails.
bool StartWebBench();

}  // namespace rf
