// The particle attractor's delay, path shapes, step limit, arrival and completion, and its
// UI-renderer scaling; the canvas reference scaler on tall, wide and resized screens.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/ui/canvas.h"
#include "game/ui/canvas_reference_scaler.h"
#include "game/ui/particle_move_target.h"
#include "tests/game/meta_fixture.h"

namespace rf::meta_test {
namespace {

class MetaAttractorTest : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        SceneObject* fx = SceneObject::Create("Coins");
        ps = fx->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->rateOverTime = 0;
        ps->simulationSpace = ParticleSimulationSpace::World;
        target = SceneObject::Create("Counter")->transform();
        target->SetPosition({10, 0, 0});
        attractor = fx->AddComponent<ParticleMoveTarget>();
        attractor->m_ParticleSystem = ps;
        attractor->TargetMove = target;
    }
    /// One particle at `pos` with `start` lifetime, of which `remaining` is left.
    void Put(Vector3 pos, float start, float remaining, Vector3 velocity = {0, 0, 0}) {
        Particle p;
        p.position = pos;
        p.velocity = velocity;
        p.startLifetime = start;
        p.remainingLifetime = remaining;
        std::vector<Particle> all = ps->Particles();
        all.push_back(p);
        ps->SetParticles(all, static_cast<int>(all.size()));
    }
    const Particle& At(int i) { return ps->Particles()[static_cast<std::size_t>(i)]; }

    ParticleSystem* ps = nullptr;
    Transform* target = nullptr;
    ParticleMoveTarget* attractor = nullptr;
};

TEST_F(MetaAttractorTest, OneStepOfEachPathShape) {
    struct Case {
        const char* why;
        ParticleMoveTarget::Movement movement;
        float delayRate, maxSpeed, start, remaining;
        Vector3 expected;
    };
    const Case cases[] = {
        {"delay 0.5 of 2 s: left alone in its first second",
         ParticleMoveTarget::Movement::Linear,
         0.5f,
         1,
         2,
         1.2f,
         {0, 0, 0}},
        {"then pulled with an attraction time of 1 s",
         ParticleMoveTarget::Movement::Linear,
         0.5f,
         1,
         2,
         0.9f,
         {1, 0, 0}},
        {"linear over 0.5 s moves at most 2 a frame",
         ParticleMoveTarget::Movement::Linear,
         0,
         1,
         0.5f,
         0.25f,
         {2, 0, 0}},
        {"smooth moves the elapsed share of the way, limited by the step",
         ParticleMoveTarget::Movement::Smooth,
         0,
         100,
         2,
         1.5f,
         {2.5f, 0, 0}},
        {"smooth at the end of its time jumps there within the step",
         ParticleMoveTarget::Movement::Smooth,
         0,
         100,
         2,
         0,
         {10, 0, 0}},
        {"smooth at the end of its time but a short step", ParticleMoveTarget::Movement::Smooth, 0, 3, 2, 0, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        attractor->m_Movement = c.movement;
        attractor->m_DelayRate = c.delayRate;
        attractor->m_MaxSpeed = c.maxSpeed;
        const Vector3 got =
            attractor->GetAttractedPosition({0, 0, 0}, {10, 0, 0}, c.start * (1 - c.delayRate),
                                            std::max(0.0f, c.start - c.remaining - c.start * c.delayRate));
        if (c.delayRate > 0 && c.start - c.remaining < c.start * c.delayRate) {
            // Left alone: checked through Attract below.
            Put({0, 0, 0}, c.start, c.remaining);
            attractor->Attract();
            EXPECT_EQ(At(0).position, c.expected) << c.why;
            ps->Clear();
            continue;
        }
        EXPECT_NEAR(glm::length(got - c.expected), 0, 1e-4f) << c.why;
    }
}

TEST_F(MetaAttractorTest, SphereBendsTheWayAndADestinationAtTheParticleIsSafe) {
    attractor->m_Movement = ParticleMoveTarget::Movement::Sphere;
    attractor->m_MaxSpeed = 100;
    const Vector3 half = attractor->GetAttractedPosition({10, 0, 0}, {0, 10, 0}, 1, 0.5f);
    EXPECT_NEAR(half.x, 7.0711f, 1e-3f);
    EXPECT_NEAR(half.y, 7.0711f, 1e-3f);
    for (auto m : {ParticleMoveTarget::Movement::Linear, ParticleMoveTarget::Movement::Smooth,
                   ParticleMoveTarget::Movement::Sphere}) {
        attractor->m_Movement = m;
        const Vector3 same = attractor->GetAttractedPosition({3, 4, 0}, {3, 4, 0}, 1, 0.5f);
        EXPECT_EQ(same, Vector3(3, 4, 0));
    }
}

TEST_F(MetaAttractorTest, AttractHalvesVelocityKillsArrivalsAndCompletesOnce) {
    int completions = 0;
    attractor->SetInfoMove(target, [&] { ++completions; });
    attractor->m_MaxSpeed = 4;
    Put({0, 0, 0}, 2, 1, {8, 0, 0});
    Put({9.5f, 0, 0}, 2, 1);  // inside the radius: dies, no completion (radius 1 comes first)
    attractor->Attract();
    EXPECT_NEAR(At(0).position.x, 2, 1e-4f) << "linear over 2 s of attraction: 4 / 2 per frame";
    EXPECT_EQ(At(0).velocity, Vector3(4, 0, 0));
    EXPECT_EQ(At(1).remainingLifetime, 0);
    EXPECT_EQ(completions, 0);

    attractor->m_DestinationRadius = 0.5f;  // below 1: a particle within 1 unit completes
    Put({9.2f, 0, 0}, 2, 1);
    attractor->Attract();
    EXPECT_EQ(completions, 1);
    Put({9.4f, 0, 0}, 2, 1);
    attractor->Attract();
    EXPECT_EQ(completions, 1) << "once per enabling";
    attractor->SetEnabled(false);
    attractor->SetEnabled(true);
    EXPECT_FALSE(attractor->completeMove);
}

TEST_F(MetaAttractorTest, TheDestinationFollowsTheSimulationSpaceAndTheUiRenderer) {
    ps->simulationSpace = ParticleSimulationSpace::Local;
    ps->transform()->SetPosition({2, 0, 0});
    EXPECT_NEAR(glm::length(attractor->GetDestinationPosition() - Vector3(8, 0, 0)), 0, 1e-4f);

    SceneObject* canvas = SceneObject::Create("UiFx");
    canvas->transform()->SetLocalScale({2, 2, 2});
    UIParticle* r = canvas->AddComponent<UIParticle>();
    r->scale3D = {4, 4, 4};
    r->particles.push_back(ps);
    ps->transform()->SetParent(canvas->transform(), true);
    attractor->SetEnabled(false);
    attractor->SetEnabled(true);  // finds the renderer
    // Local point, times the renderer object's scale 2, over its 3D scale 4.
    const Vector3 local = ps->transform()->InverseTransformPoint(target->Position());
    EXPECT_NEAR(glm::length(attractor->GetDestinationPosition() - local * 0.5f), 0, 1e-4f);
    r->SetEnabled(false);
    EXPECT_NEAR(glm::length(attractor->GetDestinationPosition() - local), 0, 1e-4f);
}

TEST_F(MetaAttractorTest, WithoutAParticleSystemItSaysSoAndSwitchesOff) {
    SceneObject* o = SceneObject::Create("Broken");
    o->SetActive(false);
    ParticleMoveTarget* broken = o->AddComponent<ParticleMoveTarget>();
    Debug::ClearBuffer();
    o->SetActive(true);
    EXPECT_TRUE(Debug::Contains("No particle system attached to particle attractor script"));
    EXPECT_FALSE(broken->Enabled());
}

class MetaScalerTest : public MetaFixture {
protected:
    void TearDown() override {
        Screen::SetSize(1080, 1920);
        MetaFixture::TearDown();
    }
};

TEST_F(MetaScalerTest, TallScreensStretchTheReferenceHeightWideOnesMatchHeight) {
    struct Case {
        int w, h;
        Vector2 reference;
        float match;
    };
    const Case cases[] = {
        {1080, 1920, {1080, 1920}, 0},
        {1080, 1918, {1080, 1920}, 1},
        {1440, 3200, {1080, 2400}, 0},
        {1536, 2048, {1080, 1920}, 1},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Canvas");
        o->AddComponent<Canvas>();
        CanvasScaler* s = o->AddComponent<CanvasScaler>();
        s->referenceResolution = {1080, 1920};
        auto* fit = o->AddComponent<CanvasReferenceScaler>();
        Frames(1);
        EXPECT_FLOAT_EQ(fit->GetScreenReferenceResolution().x, c.reference.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit->GetScreenReferenceResolution().y, c.reference.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
        Destroy(o);
        Frames(1);
    }
}

TEST_F(MetaScalerTest, AResizeFitsTheCanvasAgainFromItsConfiguration) {
    Screen::SetSize(1440, 3200);
    SceneObject* o = SceneObject::CreateWith<RectTransform>("Canvas");
    Canvas* canvas = o->AddComponent<Canvas>();
    CanvasScaler* s = o->AddComponent<CanvasScaler>();
    o->AddComponent<CanvasReferenceScaler>();
    Frames(1);
    EXPECT_FLOAT_EQ(s->referenceResolution.y, 2400);
    Screen::SetSize(1200, 1600);  // a wide window
    Frames(1);
    EXPECT_EQ(s->referenceResolution, Vector2(1080, 1920));
    EXPECT_FLOAT_EQ(s->matchWidthOrHeight, 1);
    EXPECT_NEAR(canvas->Size().y, 1920, 0.5f) << "the canvas follows the screen height";
    Screen::SetSize(540, 1170);  // tall again
    Frames(1);
    EXPECT_NEAR(s->referenceResolution.y, 2340, 0.01f);
    EXPECT_FLOAT_EQ(s->matchWidthOrHeight, 0);
    EXPECT_NEAR(canvas->Size().x, 1080, 0.5f) << "the design width fills the screen";
}

}  // namespace
}  // namespace rf::meta_test
