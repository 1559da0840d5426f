// What an object needs to offer for the UI tween shortcuts (anchored position, fill amount,
// colour, alpha). Written as concepts so the tween library does not depend on the UI module:
// any rf::Object with the matching members works.
#pragma once

#include <concepts>

#include "engine/core/object.h"
#include "engine/core/types.h"

namespace rf {

/// A rectangle transform: AnchoredPosition() and SetAnchoredPosition(Vector2).
template <class T>
concept AnchoredTarget = std::derived_from<T, Object> && requires(T& t, const T& c, Vector2 v) {
    { c.AnchoredPosition() } -> std::convertible_to<Vector2>;
    t.SetAnchoredPosition(v);
};

/// A filled image: FillAmount() and SetFillAmount(float).
template <class T>
concept FillTarget = std::derived_from<T, Object> && requires(T& t, const T& c, float f) {
    { c.FillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
};

/// A coloured element: GetColor()/SetColor(Color), or a public `color` field.
template <class T>
concept ColorAccessors = requires(T& t, const T& c, rf::Color col) {
    { c.GetColor() } -> std::convertible_to<rf::Color>;
    t.SetColor(col);
};
template <class T>
concept ColorField = requires(T& t) {
    { t.color } -> std::convertible_to<rf::Color>;
    t.color = rf::Color{};
};
template <class T>
concept ColorTarget = std::derived_from<T, Object> &&(ColorAccessors<T> || ColorField<T>);

namespace tween_detail {

template <ColorTarget T>
rf::Color ReadColor(const T& t) {
    if constexpr (ColorAccessors<T>)
        return t.GetColor();
    else
        return t.color;
}

template <ColorTarget T>
void WriteColor(T& t, const rf::Color& c) {
    if constexpr (ColorAccessors<T>)
        t.SetColor(c);
    else
        t.color = c;
}

}  // namespace tween_detail
}  // namespace rf
