// Particle emission, expiry, simulation spaces and the read / write-back of live particles.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ui_particle.h"

namespace rf {
namespace {

// Steps particle systems at 60 frames a second and compares particle counts and positions with
// values worked out by hand. Make builds a system without emission, speed or looping, and a test
// switches on what it needs. Particles then come from Emit, which adds them directly, or from
// bursts and a rate that act while the engine steps.
class ParticlesTest : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float kDt = 1.0f / 60;

    // A quiet system: nothing emits unless a test asks.
    ParticleSystem* Make(const char* name = "Fx") {
        SceneObject* o = SceneObject::Create(name);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->startSpeed = 0;
        ps->looping = false;
        ps->duration = 1;
        ps->startLifetime = 1;
        return ps;
    }
};

TEST_F(ParticlesTest, BurstEmitsThenExpiresAndANonLoopingSystemStops) {
    ParticleSystem* ps = Make();
    ps->bursts = {{0.0f, 10}, {0.5f, 5}};
    // Restarts the system once the bursts are set, so they belong to a run that begins at time
    // zero.
    ps->Stop(true);
    ps->Play();
    engine.Step(kDt);
    EXPECT_EQ(ps->ParticleCount(), 10);
    engine.Run(30);  // t ≈ 0.52: the second burst
    // Step and Run add up to 31 frames, about 0.52 s, while the first ten particles live for 1 s:
    // 10 + 5.
    EXPECT_EQ(ps->ParticleCount(), 15);
    engine.Run(35);  // t ≈ 1.1: the first burst has expired
    EXPECT_EQ(ps->ParticleCount(), 5);
    // The duration of 1 s is over, but the second burst lives until about 1.5 s and keeps the
    // system playing.
    EXPECT_TRUE(ps->IsPlaying());
    engine.Run(40);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, LoopingBurstsRepeatEveryCycleAndRateEmitsSteadily) {
    ParticleSystem* burst = Make("Burst");
    burst->looping = true;
    burst->duration = 0.5f;
    // Shorter than the 0.5 s cycle, so the count falls back to zero between bursts and a rise in
    // the loop below marks exactly one burst.
    burst->startLifetime = 0.2f;
    burst->bursts = {{0.0f, 3}};
    ParticleSystem* stream = Make("Stream");
    stream->looping = true;
    stream->rateOverTime = 30;
    stream->startLifetime = 10;
    burst->Stop(true);
    stream->Stop(true);
    burst->Play();
    stream->Play();
    int bursts = 0, before = 0;
    for (int i = 0; i < 110; ++i) {  // 1.83 s: four cycles begin
        engine.Step(kDt);
        if (burst->ParticleCount() > before) ++bursts;
        before = burst->ParticleCount();
    }
    EXPECT_EQ(bursts, 4);
    // 30 per second over 110 / 60 s gives 55. With a lifetime of 10 s none expire, and the
    // tolerance of 1 allows for a fraction still waiting to become a particle.
    EXPECT_NEAR(stream->ParticleCount(), 55, 1);
}

TEST_F(ParticlesTest, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 7;
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 7);
}

TEST_F(ParticlesTest, GetAndSetParticlesRoundTripAndKilledParticlesGoNextStep) {
    ParticleSystem* ps = Make();
    ps->Emit(4);
    std::vector<Particle> buffer(10);
    ASSERT_EQ(ps->GetParticles(buffer), 4);
    EXPECT_EQ(buffer.size(), 10u) << "the shared buffer is never shrunk";
    for (int i = 0; i < 4; ++i) {
        buffer[i].position = {float(i), 2, 3};
        buffer[i].velocity = {0, 0, 0};
        buffer[i].color = Color(1, 0, 0, 1);
    }
    // Zero lifetime marks the particle as dead. It is still counted when read back at once,
    // because removal happens in the next step.
    buffer[2].remainingLifetime = 0;
    ps->SetParticles(buffer, 4);
    std::vector<Particle> back;
    ASSERT_EQ(ps->GetParticles(back), 4);
    EXPECT_EQ(back[1].position, Vector3(1, 2, 3));
    EXPECT_EQ(back[3].color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(back[0].startLifetime, 1.0f);
    engine.Step(kDt);
    ASSERT_EQ(ps->GetParticles(back), 3);
    // Index 2 now holds what was particle 3, since particle 2 was removed and the later one moved
    // up.
    EXPECT_EQ(back[2].position, Vector3(3, 2, 3)) << "survivors keep their order";
}

TEST_F(ParticlesTest, WorldParticlesStayBehindALocalOnesMoveWithTheSystem) {
    ParticleSystem* world = Make("World");
    world->simulationSpace = ParticleSimulationSpace::World;
    ParticleSystem* local = Make("Local");
    world->Emit(1);
    local->Emit(1);
    world->transform()->SetPosition({5, 0, 0});
    local->transform()->SetPosition({5, 0, 0});
    engine.Step(kDt);
    // Emitted at the origin with no speed, the world particle stays there although its system
    // moved to x = 5.
    EXPECT_EQ(world->Particles()[0].position, Vector3(0, 0, 0));
    // The local particle's stored position does not change. The matrix adds the system's offset of
    // 5.
    EXPECT_EQ(Vector3(local->SimulationToWorld() * Vector4(local->Particles()[0].position, 1)), Vector3(5, 0, 0));
}

TEST_F(ParticlesTest, SpeedAndGravityMoveParticles) {
    ParticleSystem* ps = Make();
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 0;  // straight up
    ps->startSpeed = 5;
    ps->gravityModifier = 1;
    ps->Emit(1);
    engine.Run(30);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.y, 5 - 9.81f * 0.5f, 1e-3f);
    // 30 frames are 0.5 s, so the height is 2.5 - 1.23 = 1.27. Moving in frame-sized steps can
    // differ from the exact curve by about 0.04, hence the wide tolerance.
    EXPECT_NEAR(p.position.y, 5 * 0.5f - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_GT(p.position.y, 0.0f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this] {
        // Resets the shared random sequence, so both runs draw the same numbers.
        Random::InitState(42);
        ParticleSystem* ps = Make();
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 1;
        ps->startSpeed = ParticleRange(1, 3);
        ps->startSize = ParticleRange(0.1f, 0.5f);
        ps->Emit(5);
        engine.Step(kDt);
        std::vector<Vector3> out;
        // Folds position, velocity and size into one vector, so a difference in one of them shows
        // in the comparison.
        for (const auto& p : ps->Particles()) out.push_back(p.position + p.velocity * p.size);
        Destroy(ps->gameObject());
        engine.Step(kDt);
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(ParticlesTest, PlayOnAwakeStartsWhenTheObjectActivates) {
    auto tpl = SceneObject::CreateDetached("Spark");
    auto* ps = tpl->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->bursts = {{0, 6}};
    ps->rateOverTime = 0;
    // The template is detached and does not start by itself. The copy becomes active in the scene,
    // starts, and emits its burst at time 0.
    SceneObject* copy = Instantiate(*tpl);
    engine.Step(kDt);
    EXPECT_EQ(copy->GetComponent<ParticleSystem>()->ParticleCount(), 6);
    EXPECT_FALSE(tpl->GetComponent<ParticleSystem>()->IsPlaying()) << "templates never play";
}

TEST_F(ParticlesTest, UIParticleKnowsWhichSystemsItDraws) {
    ParticleSystem* drawn = Make("Drawn");
    ParticleSystem* other = Make("Other");
    auto* ui = SceneObject::Create("UI")->AddComponent<UIParticle>();
    ui->particles = {drawn};
    EXPECT_TRUE(ui->Renders(drawn));
    EXPECT_FALSE(ui->Renders(other));
    EXPECT_FALSE(ui->Renders(nullptr));
}

}  // namespace
}  // namespace rf
