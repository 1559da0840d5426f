// RoadSpawner: the endless road. It keeps a fixed ring of road chunks, copied once from a chunk
// template, laid end to end along its own forward axis; while movingSpeed is above 0 the chunks
// slide backwards and a chunk that has passed fully behind is moved to the front of the line.
// Depends on engine/core only.
//
// - The game sets only movingSpeed (world units per second; 0 stops the road).
// - The chunks are made when the spawner first runs (Start) and reused for ever after: a
//   steady frame creates, destroys and allocates nothing.
// - The spawner may follow a target (the runner) along the road: its object takes the target's
//   position on the road axis every frame, so the road stays under the runner however far he goes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class RoadSpawner : public Component {
    RF_COMPONENT(RoadSpawner)
public:
    static void Describe(Description<RoadSpawner>& d);

    /// Template of one road piece; its length along z is chunkLength.
    Ref<SceneObject> chunkTemplate;
    /// How many pieces are laid at once; with chunkBehind of them behind the start point.
    int chunkCount = 8;
    int chunkBehind = 2;
    float chunkLength = 10;
    /// The road's scrolling speed; the only value the game sets.
    float movingSpeed = 0;
    /// Followed along the road axis (z of the spawner's parent space), or none.
    Ref<Transform> follow;

    void Start() override;
    void Update() override;
    /// Follows the target after everything has moved this frame, so nothing lags behind it.
    void LateUpdate() override;

    /// The chunks in road order, back first (for tests and benchmarks).
    const std::vector<Ref<Transform>>& Chunks() const { return chunks_; }
    /// How far the road has scrolled in total.
    double Travelled() const { return travelled_; }
    /// How many times a chunk went from the back of the line to its front.
    long long Recycled() const { return chunkLength > 0 ? static_cast<long long>(travelled_ / chunkLength) : 0; }

    /// One step of dt seconds (Update with the frame's time); usable on its own in benchmarks.
    void Scroll(float dt);

private:
    void Follow();

    std::vector<Ref<Transform>> chunks_;
    double travelled_ = 0;
};

}  // namespace rf
