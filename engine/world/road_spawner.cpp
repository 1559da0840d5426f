// The endless road's ring of chunks.
#include "engine/world/road_spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace rf {

RF_COMPONENT_IMPL(RoadSpawner)

void RoadSpawner::Describe(Description<RoadSpawner>& d) {
    d.Ref("chunkTemplate", &RoadSpawner::chunkTemplate);
    d.Field("chunkCount", &RoadSpawner::chunkCount);
    d.Field("chunkBehind", &RoadSpawner::chunkBehind);
    d.Field("chunkLength", &RoadSpawner::chunkLength);
    d.Field("movingSpeed", &RoadSpawner::movingSpeed);
    d.Ref("follow", &RoadSpawner::follow);
    d.Field("travelled", &RoadSpawner::Travelled);
}

void RoadSpawner::Start() {
    if (!chunks_.empty()) return;
    const SceneObject* tmpl = chunkTemplate.Get();
    if (!tmpl) {
        Debug::Error("RoadSpawner {}: no chunk template; the road stays bare", Name());
        return;
    }
    if (chunkLength <= 0) {
        Debug::Error("RoadSpawner {}: chunk length {} is not positive; 1 is used", Name(), chunkLength);
        chunkLength = 1;
    }
    const int count = std::max(chunkCount, 2);
    const int behind = std::clamp(chunkBehind, 0, count - 1);
    chunks_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SceneObject* c = Instantiate(*tmpl, transform(), false);
        c->transform()->SetLocalPosition({0, 0, static_cast<float>(i - behind) * chunkLength});
        chunks_.emplace_back(c->transform());
    }
    Follow();
}

void RoadSpawner::Update() { Scroll(Time::DeltaTime()); }

void RoadSpawner::LateUpdate() { Follow(); }

void RoadSpawner::Follow() {
    const Transform* target = follow.Get();
    if (!target) return;
    Vector3 p = transform()->Position();
    p.z = target->Position().z;
    transform()->SetPosition(p);
}

void RoadSpawner::Scroll(float dt) {
    if (movingSpeed <= 0 || dt <= 0 || chunks_.empty()) return;
    travelled_ += static_cast<double>(movingSpeed) * dt;
    // Every chunk's place follows from the distance scrolled: chunk i sits i lengths ahead of the
    // rearmost place, less the part of one full line already scrolled, and one that fell behind
    // the rearmost place is laid a whole line further ahead. However large the step, the line
    // stays unbroken and nothing is made or freed.
    const int n = static_cast<int>(chunks_.size());
    const int behind = std::clamp(chunkBehind, 0, n - 1);
    const double line = static_cast<double>(n) * chunkLength;
    const double offset = std::fmod(travelled_, line);
    const float rear = -static_cast<float>(behind + 1) * chunkLength;
    for (int i = 0; i < n; ++i)
        if (Transform* t = chunks_[static_cast<std::size_t>(i)].Get()) {
            float z = static_cast<float>(static_cast<double>(i - behind) * chunkLength - offset);
            if (z < rear) z += static_cast<float>(line);
            Vector3 p = t->LocalPosition();
            p.z = z;
            t->SetLocalPosition(p);
        }
}

}  // namespace rf
