// Easing curves for tweens: the Penner families (In, Out, InOut of Quad, Cubic, Quart, Quint,
// Sine, Expo, Circ, Elastic, Back, Bounce) and Linear, plus their names for data and the
// inspector. Every curve maps 0 to exactly 0 and 1 to exactly 1.
#pragma once

#include <optional>
#include <string_view>

namespace rf {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
/// The curve a tween uses when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for t in 0..1 (clamped). Back and Elastic overshoot in between.
float Evaluate(Ease ease, float t);

const char* ToString(Ease ease);
/// "OutBack" -> Ease::OutBack; unknown names give nothing.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace rf
