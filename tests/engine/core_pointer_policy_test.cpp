// The pointer policy every front-end feeds: which finger or button becomes rf::Input's pointer,
// what a cancelled touch queues, and letting go when another driver takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/pointer_policy.h"

namespace rf {
namespace {

// One platform event as a front-end translates it.
struct Raw {
    enum Kind { MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp, TouchCancel, LetGo } kind;
    int64_t finger = 0;
    float x = 0;
};

struct PolicyCase {
    const char* name;
    std::vector<Raw> events;
    std::vector<std::string> queued;  // what reached rf::Input, in order
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const InputEvent& e) {
    const char* kind = e.kind == InputEvent::Kind::Move     ? "move"
                       : e.kind == InputEvent::Kind::Down   ? "down"
                       : e.kind == InputEvent::Kind::Up     ? "up"
                       : e.kind == InputEvent::Kind::Cancel ? "cancel"
                                                            : "key";
    return std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x));
}

class PointerPolicyTest : public ::testing::TestWithParam<PolicyCase> {
protected:
    PointerPolicyTest() {
        Input::Reset();
        Input::SetQueueObserver([this](const InputEvent& e) { queued.push_back(Describe(e)); });
    }
    ~PointerPolicyTest() override {
        Input::SetQueueObserver({});
        Input::Reset();
    }
    void Feed(const Raw& r) {
        const Vector2 at{r.x, 0};
        switch (r.kind) {
            case Raw::MouseMove: policy.MouseMove(at); break;
            case Raw::MouseDown: policy.MouseButton(at, true); break;
            case Raw::MouseUp: policy.MouseButton(at, false); break;
            case Raw::TouchDown: policy.TouchDown(r.finger, at); break;
            case Raw::TouchMove: policy.TouchMove(r.finger, at); break;
            case Raw::TouchUp: policy.TouchUp(r.finger, at); break;
            case Raw::TouchCancel: policy.TouchCancel(r.finger, at); break;
            case Raw::LetGo: policy.LetGo(); break;
        }
    }
    PointerPolicy policy;
    std::vector<std::string> queued;
};

TEST_P(PointerPolicyTest, QueuesOnlyThePointersEvents) {
    for (const Raw& r : GetParam().events) Feed(r);
    EXPECT_EQ(queued, GetParam().queued);
    EXPECT_FALSE(policy.FingerDown()) << "every case ends with the pointer free";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerPolicyTest,
    ::testing::Values(
        PolicyCase{"MouseClick",
                   {{Raw::MouseMove, 0, 10}, {Raw::MouseDown, 0, 10}, {Raw::MouseUp, 0, 12}},
                   {"move 10", "down 10", "move 12", "up 12"}},
        PolicyCase{"MouseReleaseWithoutAPressIsIgnored", {{Raw::MouseUp, 0, 5}}, {}},
        PolicyCase{"FirstFingerIsThePointerUntilItLifts",
                   {{Raw::TouchDown, 1, 10},
                    {Raw::TouchDown, 2, 50},
                    {Raw::TouchMove, 2, 60},
                    {Raw::TouchMove, 1, 20},
                    {Raw::TouchUp, 2, 60},
                    {Raw::TouchUp, 1, 20},
                    {Raw::TouchMove, 2, 70},
                    {Raw::TouchDown, 3, 80},
                    {Raw::TouchUp, 3, 80}},
                   {"move 10", "down 10", "move 20", "up 20", "move 80", "down 80", "up 80"}},
        PolicyCase{"TheMouseIsIgnoredWhileAFingerIsThePointer",
                   {{Raw::TouchDown, 1, 10},
                    {Raw::MouseMove, 0, 40},
                    {Raw::MouseDown, 0, 40},
                    {Raw::MouseUp, 0, 40},
                    {Raw::TouchUp, 1, 10}},
                   {"move 10", "down 10", "up 10"}},
        PolicyCase{"AFingerIsIgnoredWhileTheMouseButtonIsHeld",
                   {{Raw::MouseDown, 0, 10}, {Raw::TouchDown, 1, 40}, {Raw::TouchUp, 1, 40}, {Raw::MouseUp, 0, 10}},
                   {"move 10", "down 10", "up 10"}},
        PolicyCase{"ACancelledTouchQueuesACancelAndFreesThePointer",
                   {{Raw::TouchDown, 1, 10},
                    {Raw::TouchMove, 1, 30},
                    {Raw::TouchCancel, 1, 30},
                    {Raw::TouchUp, 1, 30},
                    {Raw::TouchDown, 2, 50},
                    {Raw::TouchUp, 2, 50}},
                   {"move 10", "down 10", "move 30", "cancel 30", "move 50", "down 50", "up 50"}},
        PolicyCase{"AnotherFingersCancelLeavesThePointerAlone",
                   {{Raw::TouchDown, 1, 10}, {Raw::TouchCancel, 2, 40}, {Raw::TouchUp, 1, 10}},
                   {"move 10", "down 10", "up 10"}},
        PolicyCase{"LetGoReleasesAHeldFingerAndForgetsIt",
                   {{Raw::TouchDown, 1, 10}, {Raw::LetGo}, {Raw::TouchUp, 1, 10}, {Raw::LetGo}},
                   {"move 10", "down 10", "up 10"}}),
    [](const ::testing::TestParamInfo<PolicyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace rf
