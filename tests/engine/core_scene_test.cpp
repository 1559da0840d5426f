// Scene loading by build index at the end of the frame, and objects that survive loads.
#include <gtest/gtest.h>

#include "tests/engine/core_fixture.h"

namespace rf::test {
namespace {

// Registers two small scenes whose builders leave a recorder behind, then checks loads against the
// shared journal. The builder of scene 0 also stores its recorder in first. The registry is
// static, so it is emptied before the scenes are registered and again after the test. LoadScene
// leaves a request that the next Step carries out, while LoadSceneNow has the scene ready on
// return.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::ClearRegistry();
        SceneManager::Register(0, "First", [this](Scene&) { first = MakeRecorder("first"); });
        SceneManager::Register(1, "Second", [this](Scene&) { MakeRecorder("second"); });
    }
    void TearDown() override { SceneManager::ClearRegistry(); }
    Recorder* first = nullptr;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrame) {
    engine.LoadSceneNow(0);
    Step();
    Ref<Recorder> old(first);
    // Drops what scene 0 journaled while loading and in its first frame, so the list below covers
    // one frame.
    Journal().clear();
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first.Update", "first.LateUpdate", "first.OnDisable",
                                                   "first.OnDestroy", "second.Awake", "second.OnEnable"}));
}

TEST_F(SceneTest, PersistentObjectsSurviveLoads) {
    engine.LoadSceneNow(0);
    Recorder* keeper = MakeRecorder("keeper");
    DontDestroyOnLoad(keeper->gameObject());
    Ref<Recorder> ref(keeper);
    SceneManager::LoadScene(1);
    Step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(keeper->gameObject()->GetScene(), &engine.PersistentScene());
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    engine.LoadSceneNow(0);
    const uint64_t since = Debug::NextSeq();
    SceneManager::LoadScene(7);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_TRUE(Debug::Contains("scene 7 is not in the build", since));
}

}  // namespace
}  // namespace rf::test
