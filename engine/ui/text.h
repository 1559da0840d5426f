// Text: a UI label. The front-end lays it out and draws it with its font; the engine only
// keeps what to show and how.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace rf {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// - Labels do not catch pointer hits unless raycastTarget is switched on, so a label on a
//   button or on a dragged item never stands between the pointer and what is meant.
// - A backing colour with alpha above 0 draws a rounded plate just behind the words, faded
//   with the text's own alpha: a label stays readable over any background.
class Text : public Graphic {
    RF_COMPONENT(Text)
public:
    static void Describe(Description<Text>& d);

    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    Color backing = Color::Clear();
};

}  // namespace rf
