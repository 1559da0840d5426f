// Shared set-up of the meta screen tests: the services fixture (engine, in-memory store,
// simulated ads on the engine clock) plus a frozen device clock that tests move on by hand,
// and small builders for UI objects.
#pragma once

#include <chrono>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/game/services_test_support.h"

namespace rf::meta_test {

using services_test::kDt;
using services_test::kFramesPerSecond;

class MetaFixture : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // A whole second, so saved times and elapsed seconds are exact.
        const auto frozen = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
        DeviceClock::SetSource([frozen] { return frozen; });
    }
    void TearDown() override {
        DeviceClock::SetSource({});
        ServicesFixture::TearDown();
    }

    static SceneObject* Ui(const std::string& name, Transform* parent = nullptr) {
        return SceneObject::CreateWith<RectTransform>(name, parent);
    }
    static Text* Label(const std::string& name, Transform* parent = nullptr) {
        return Ui(name, parent)->AddComponent<Text>();
    }
    static Button* MakeButton(const std::string& name, Transform* parent = nullptr) {
        return Ui(name, parent)->AddComponent<Button>();
    }
    bool HasEvent(const std::string& name, uint64_t since = 0) const {
        for (const auto& n : EventNames(since))
            if (n == name) return true;
        return false;
    }
    uint64_t Seq() const { return sdk.Analytics().NextSeq(); }
};

}  // namespace rf::meta_test
