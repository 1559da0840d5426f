// Animator controllers: the shared, read-only graph an Animator runs (parameters, states with
// their clips, transitions, the entry state), its loader from JSON with validation, and the
// library that loads each file once. The format is described in docs/animation.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/description.h"

namespace rf {

/// One animatable number of a transform.
enum class AnimProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};
inline constexpr int kAnimPropertyCount = 9;

struct AnimKey {
    float time = 0;
    float value = 0;
};

/// A keyframed curve on one property of one transform (by path below the animator's object).
struct AnimCurve {
    int binding = 0;  // index into AnimatorController::paths
    AnimProperty property = AnimProperty::PositionX;
    bool smooth = false;        // false: straight lines between keys; true: a smooth spline through them
    std::vector<AnimKey> keys;  // at least one, times strictly increasing

    /// Holds the first and last values outside the keyed range.
    float Evaluate(float time) const;
};

/// An operation called by name on the animator's object when the clip passes `time`.
struct AnimEvent {
    float time = 0;
    std::string op;
    std::string pointer;     // where the file names the operation (JSON pointer), for check-data
    std::vector<Json> args;  // empty, or the one int / float / text argument
};

struct AnimState {
    std::string name;
    float speed = 1;
    // The clip.
    float length = 1;
    bool loop = false;
    std::vector<AnimEvent> events;  // sorted by time (file order among equal times)
    std::vector<AnimCurve> curves;
    /// Per binding, which properties this state's curves touch (bit per AnimProperty).
    std::vector<uint16_t> bindingMask;
};

enum class AnimParameterType { Trigger, Bool };

struct AnimParameter {
    std::string name;
    AnimParameterType type = AnimParameterType::Trigger;
    bool defaultValue = false;
};

struct AnimBoolCondition {
    int parameter = 0;
    bool value = true;
};

struct AnimTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    int trigger = -1;  // parameter index, or -1
    std::vector<AnimBoolCondition> bools;
    bool hasExitTime = false;
    float exitTime = 0;  // normalised time of the source state (1 = end of its first pass)
    float duration = 0;  // cross-fade seconds
};

class AnimatorController {
public:
    std::string name;  // the file's stem
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::vector<std::string> paths;  // transform paths the curves bind to; "" is the animator's own
    int entry = 0;

    int FindState(std::string_view state) const;
    int FindParameter(std::string_view parameter) const;
};

/// A problem in a controller file: where and what.
struct AnimDataError {
    std::string file;
    std::string pointer;  // JSON pointer into the file, "" for the whole document
    std::string message;
    std::string ToString() const;
};

struct AnimControllerLoad {
    std::shared_ptr<const AnimatorController> controller;  // null when there are errors
    std::vector<AnimDataError> errors;
};

/// Validates and builds a controller from a parsed document; never throws.
AnimControllerLoad ParseAnimatorController(const Json& doc, const std::string& file);
/// Reads, parses and validates one file; never throws.
AnimControllerLoad LoadAnimatorController(const std::filesystem::path& file);

/// Loads each controller file once and hands out the shared result.
class AnimatorControllerLibrary {
public:
    /// The controller in `file`, loaded on first use. A bad file logs its errors once and
    /// answers null from then on.
    static std::shared_ptr<const AnimatorController> Get(const std::filesystem::path& file);
    /// Loads every .json file in `folder` and returns all their errors (for check-data).
    static std::vector<AnimDataError> LoadFolder(const std::filesystem::path& folder);
    static void Clear();
};

}  // namespace rf
