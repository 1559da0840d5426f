// What the page's game and its render bench share: where the page's files are mounted, and
// the WebGL2 context on the page's canvas (made the same way for both, so the bench measures
// the context a player's game draws with).
#pragma once

#include <emscripten/html5.h>

namespace rf {

inline constexpr const char* kCanvas = "#canvas";
inline constexpr const char* kContentDir = "/content";
inline constexpr const char* kRegularFont = "/fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "/fonts/DejaVuSans-Bold.ttf";

/// The game's WebGL2 context on the canvas, made current: no alpha, no stencil, no
/// antialiasing, a depth buffer. 0 when the browser offers no WebGL2.
inline EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CreateCanvasContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) return 0;
    return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS ? context : 0;
}

}  // namespace rf
