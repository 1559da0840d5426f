// TextMeasure: how a shown text fits its rect, as the front-end that draws it lays it out (its
// fonts, its shrinking and wrapping). A front-end with fonts installs the measure; the
// automation driver's find and the walk over every screen in every language ask it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rf {

class Text;

struct TextFitInfo {
    bool overflows = false;  // does not fit at the least size
    int missingGlyphs = 0;   // characters no font has
    float scale = 1;         // the size drawn at, as a part of the authored size
};

class TextMeasure {
public:
    /// Fits `text` at `fontSize` into a `width` × `height` box (all in the same units).
    using Function =
        std::function<TextFitInfo(const std::string& text, float fontSize, bool bold, float width, float height)>;
    static void Install(Function f);
    static bool Installed();
    /// The fit of a label in its rect (canvas units); none without a measure or a rect, or for
    /// an empty text.
    static std::optional<TextFitInfo> Measure(const Text& text);
};

}  // namespace rf
