// Animator: runs an animator controller on a scene object. Each frame (animator phase, scaled
// time x speed) it advances the current state's clip, calls the clip's events as operations on
// the object's components, follows transitions, and writes the pose curves to the transforms
// below it, blending two states' poses during a cross-fade.
//
// - Play(state) switches at once and CrossFade(state, seconds) blends; both restart the state
//   from its beginning, also when it is the current one. Unknown names are logged and ignored.
// - An event fires once per pass of its clip, in time order, also when one step crosses several
//   events or loop ends. A clip that does not loop stays at its end after firing its last events.
//   Only the state being entered fires events during a cross-fade.
// - Transitions are checked after the clip advanced, from-any ones first, then the current
//   state's, each in file order; the first that holds is taken and consumes its trigger. No new
//   transition starts while a cross-fade runs; a trigger stays set until consumed or reset.
// - Disabling the animator (or its object) returns it to the entry state with default
//   parameters the next time it is enabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace rf {

class Animator : public Component {
    RF_COMPONENT(Animator)
public:
    static void Describe(Description<Animator>& d);

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    /// A copy starts afresh in the entry state, bound to its own hierarchy.
    Animator(const Animator& other);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }
    /// The controller's clip events that no component on this object offers an operation
    /// for, enabled or not (each would log an error when it fires): what check-data reports.
    std::vector<const AnimEvent*> UnansweredEvents() const;

    void Play(const std::string& state);
    void CrossFade(const std::string& state, float seconds);
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    float Speed() const { return speed_; }
    /// Negative speeds are taken as 0: clips never run backwards.
    void SetSpeed(float speed);

    /// The current state (the one being entered during a cross-fade); "" before any.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    /// Passes completed plus the fraction of the current one; a non-looping clip stops at 1.
    float NormalizedTime() const;
    bool IsInTransition() const { return fading_ && fadeDuration_ > 0; }

    /// The animator phase's step: `dt` is scaled game time (the speed is applied here).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Layer {
        int state = -1;
        double time = 0;  // seconds into the current pass
        int passes = 0;   // completed passes
        std::size_t nextEvent = 0;
        bool finished = false;  // a non-looping clip at its end
    };

    void EnterState(int state, float fade);
    void ResetToEntry();
    /// Advances one layer; false when an event handler switched the state or disabled us.
    bool AdvanceLayer(Layer& layer, double delta, bool fireEvents);
    bool FireEvent(const AnimEvent& ev);
    void CheckTransitions();
    bool Holds(const AnimTransition& t) const;
    void Bind();
    void EvaluateInto(const Layer& layer, std::vector<float>& values) const;
    void ApplyPose(float weight);
    void RestoreRest(int state);
    float LayerNormalizedTime(const Layer& layer) const;
    int Parameter(const std::string& name, AnimParameterType type, const char* what) const;

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1;
    std::vector<uint8_t> triggers_;
    std::vector<uint8_t> bools_;
    Layer cur_;
    Layer prev_;
    bool fading_ = false;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    uint32_t serial_ = 0;  // changes whenever the current state is replaced

    // Pose bindings, resolved from the controller's paths the first time the animator runs.
    bool bound_ = false;
    std::vector<Ref<Transform>> bindings_;
    std::vector<float> rest_;            // per binding, kAnimPropertyCount values
    std::vector<float> curVals_;         // the current state's pose (rest where it has no curve)
    std::vector<float> prevVals_;        // the state being left during a cross-fade
    std::vector<std::string> reported_;  // event operations already logged as missing

    friend class AnimatorSystem;
    uint32_t systemIndex_ = 0;
    bool registered_ = false;
};

}  // namespace rf
