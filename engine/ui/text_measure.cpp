// The installed text measure.
#include "engine/ui/text_measure.h"

#include "engine/ui/accessibility.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace rf {
namespace {

// Holds the one measure shared by the whole program, empty until Install sets it; Measure calls it
// with a label's words, scaled font size and rect size.
TextMeasure::Function& MeasureFunction() {
    static TextMeasure::Function f;
    return f;
}

}  // namespace

void TextMeasure::Install(Function f) { MeasureFunction() = std::move(f); }

bool TextMeasure::Installed() { return static_cast<bool>(MeasureFunction()); }

std::optional<TextFitInfo> TextMeasure::Measure(const Text& text) {
    const Function& f = MeasureFunction();
    const RectTransform* rt = text.rectTransform();
    if (!f || !rt || text.text.empty()) return std::nullopt;
    const Rect r = rt->LocalRect();
    // A font size of 40 at a text scale of 1.5 is fitted as 60.
    return f(text.text, static_cast<float>(text.fontSize) * Accessibility::TextScale(), text.bold, r.width, r.height);
}

}  // namespace rf
