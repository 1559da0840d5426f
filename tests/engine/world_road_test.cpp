// The endless road: a fixed ring of chunks that scrolls only while its speed is above 0, stays
// an unbroken line however large the step, and follows its runner along the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/world/road_spawner.h"

namespace rf {
namespace {

class RoadTest : public ::testing::Test {
protected:
    RoadTest() {
        Debug::SetConsole(false);
        chunk_ = SceneObject::CreateDetached("Chunk");
        road_ = SceneObject::Create("Road")->AddComponent<RoadSpawner>();
        road_->chunkTemplate = chunk_.get();
        road_->chunkLength = 10;
        road_->chunkCount = 6;
        road_->chunkBehind = 2;
        engine_.Step(kDt);  // the spawner starts and lays its chunks
    }
    /// The chunks' z, sorted: an unbroken line is 6 values one length apart.
    std::vector<float> Line() const {
        std::vector<float> z;
        for (const auto& c : road_->Chunks()) z.push_back(c->LocalPosition().z);
        std::sort(z.begin(), z.end());
        return z;
    }
    void ExpectUnbrokenLine() const {
        const std::vector<float> z = Line();
        ASSERT_EQ(z.size(), 6u);
        EXPECT_GE(z.front(), -30.0f - 1e-3f) << "no chunk further back than the room behind";
        EXPECT_LT(z.front(), -20.0f + 1e-3f);
        for (std::size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], 10.0f, 1e-3f);
    }

    static constexpr float kDt = 1.0f / 64;
    Engine engine_;
    std::unique_ptr<SceneObject> chunk_;
    RoadSpawner* road_ = nullptr;
};

TEST_F(RoadTest, ChunksAreLaidOnceEndToEndAndStandStillAtSpeedZero) {
    EXPECT_EQ(road_->Chunks().size(), 6u);
    EXPECT_EQ(road_->transform()->ChildCount(), 6);
    ExpectUnbrokenLine();
    const std::vector<float> before = Line();
    engine_.Run(64, kDt);
    EXPECT_EQ(Line(), before);
    EXPECT_EQ(road_->Travelled(), 0.0);
}

struct ScrollCase {
    const char* name;
    float speed;
    int frames;
    float dt;
};

const ScrollCase kScrolls[] = {
    {"LessThanAChunk", 10, 32, 1.0f / 64},
    {"SeveralChunks", 10, 640, 1.0f / 64},
    {"AHugeStepAfterAPause", 10, 1, 37.3f},
    {"FastAndLong", 55, 6400, 1.0f / 64},
};

class RoadScrollTest : public RoadTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(RoadScrollTest, TheLineScrollsBackAndRecyclesWithoutBreakingOrMakingChunks) {
    const ScrollCase& c = GetParam();
    road_->movingSpeed = c.speed;
    const std::vector<Ref<Transform>> first = road_->Chunks();
    engine_.Run(c.frames, c.dt);
    EXPECT_NEAR(road_->Travelled(), static_cast<double>(c.speed) * c.frames * c.dt, 1e-2);
    ExpectUnbrokenLine();
    EXPECT_EQ(road_->Recycled(), static_cast<long long>(road_->Travelled() / 10));
    // The same chunks, moved: nothing made or destroyed.
    EXPECT_EQ(road_->transform()->ChildCount(), 6);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(road_->Chunks()[i].Get(), first[i].Get());
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadScrollTest, ::testing::ValuesIn(kScrolls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadTest, TheRoadFollowsItsRunnerAlongTheRoadOnly) {
    SceneObject* runner = SceneObject::Create("Runner");
    runner->transform()->SetPosition({3, 1, 42});
    road_->follow = runner->transform();
    engine_.Step(kDt);
    EXPECT_EQ(road_->transform()->Position(), Vector3(0, 0, 42));
}

TEST_F(RoadTest, WithoutATemplateTheRoadStaysBareAndSaysSo) {
    auto* bare = SceneObject::Create("Bare")->AddComponent<RoadSpawner>();
    bare->movingSpeed = 10;
    const uint64_t mark = Debug::NextSeq();
    engine_.Run(4, kDt);
    EXPECT_TRUE(bare->Chunks().empty());
    EXPECT_TRUE(Debug::Contains("no chunk template", mark));
}

}  // namespace
}  // namespace rf
