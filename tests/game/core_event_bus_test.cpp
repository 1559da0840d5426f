// The event bus: delivery order, the list snapshot during a post, nested posts, duplicates
// and removal, callback equality, payloads, the live-bus rule and scene teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/core/event_dispatcher.h"
#include "game/core/event_dispatcher_extension.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

std::vector<std::string> g_heard;

class Ear : public Component {
    RF_COMPONENT(Ear)
public:
    static void Describe(Description<Ear>&) {}
    std::string label = "ear";
    std::function<void(const EventParam&)> then;
    float lastFloat = -1;
    void OnEvent(const EventParam& p) {
        g_heard.push_back(label);
        if (p.IsFloat()) lastFloat = p.AsFloat();
        if (then) then(p);
    }
    void OnOther() { g_heard.push_back(label + ".other"); }
    bool loudEnable = false;  // OnEnable as a handler declared by the base class
    void OnEnable() override {
        if (loudEnable) g_heard.push_back(label + ".enable");
    }
};
RF_COMPONENT_IMPL(Ear)

/// Follows the listening convention: handlers on while enabled.
class EnabledEar : public Component {
    RF_COMPONENT(EnabledEar)
public:
    static void Describe(Description<EnabledEar>&) {}
    int heard = 0;
    void OnEnable() override {
        EventDispatcherExtension::RegisterListener(this, EventID::UpdateSlot, &EnabledEar::UpdateSlot);
    }
    void OnDisable() override {
        EventDispatcherExtension::RemoveListener(this, EventID::UpdateSlot, &EnabledEar::UpdateSlot);
    }
    void UpdateSlot(const EventParam&) { ++heard; }
};
RF_COMPONENT_IMPL(EnabledEar)

class CoreEventBusTest : public CoreTest {
protected:
    CoreEventBusTest() { g_heard.clear(); }
    Ear* MakeEar(std::string label) {
        Ear* e = SceneObject::Create(label)->AddComponent<Ear>();
        e->label = std::move(label);
        return e;
    }
    EventDispatcher& bus = EventDispatcher::Instance();
    Ear* a = MakeEar("A");
    Ear* b = MakeEar("B");
    using Heard = std::vector<std::string>;
};

TEST_F(CoreEventBusTest, PostingAnEventNobodyRegisteredDoesNothing) {
    bus.PostEvent(EventID::OnLoading);
    EXPECT_FALSE(bus.HasEntry(EventID::OnLoading));
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(CoreEventBusTest, HandlersRunInRegistrationOrderWithThePayload) {
    bus.RegisterListener(EventID::HitEnemy, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::HitEnemy, b, &Ear::OnEvent);
    EventDispatcherExtension::PostEvent(a, EventID::HitEnemy, 2.5f);
    EXPECT_EQ(g_heard, (Heard{"A", "B"}));
    EXPECT_FLOAT_EQ(b->lastFloat, 2.5f);
}

TEST_F(CoreEventBusTest, EmptiedEntryStaysUntilTheNextPost) {
    bus.RegisterListener(EventID::UpdateSlot, a, &Ear::OnEvent);
    bus.RemoveListener(EventID::UpdateSlot, a, &Ear::OnEvent);
    EXPECT_TRUE(bus.HasEntry(EventID::UpdateSlot));
    bus.PostEvent(EventID::UpdateSlot);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_FALSE(bus.HasEntry(EventID::UpdateSlot));
}

TEST_F(CoreEventBusTest, DuplicatesRunTwiceAndRemovalTakesOneOnly) {
    bus.RegisterListener(EventID::Staggered, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::Staggered, a, &Ear::OnEvent);
    bus.PostEvent(EventID::Staggered);
    EXPECT_EQ(g_heard, (Heard{"A", "A"}));
    g_heard.clear();
    bus.RemoveListener(EventID::Staggered, a, &Ear::OnEvent);
    bus.PostEvent(EventID::Staggered);
    EXPECT_EQ(g_heard, (Heard{"A"}));
}

TEST_F(CoreEventBusTest, RemovalMatchesTargetAndHandlerAndTakesTheLastEqual) {
    bus.RegisterListener(EventID::Revive, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::Revive, a, &Ear::OnOther);
    bus.RegisterListener(EventID::Revive, b, &Ear::OnEvent);
    bus.RegisterListener(EventID::Revive, a, &Ear::OnEvent);
    // Same handler, other target; other handler, same target: neither is equal.
    EXPECT_FALSE(EventCallback::Bind(a, &Ear::OnEvent) == EventCallback::Bind(b, &Ear::OnEvent));
    EXPECT_FALSE(EventCallback::Bind(a, &Ear::OnEvent) == EventCallback::Bind(a, &Ear::OnOther));
    bus.RemoveListener(EventID::Revive, EventCallback::Bind(a, &Ear::OnEvent));
    bus.PostEvent(EventID::Revive);
    EXPECT_EQ(g_heard, (Heard{"A", "A.other", "B"}));
    g_heard.clear();
    bus.RemoveListener(EventID::Revive, b, &Ear::OnOther);    // never registered: ignored
    bus.RemoveListener(EventID::ChestOff, a, &Ear::OnEvent);  // no entry: ignored
    bus.PostEvent(EventID::Revive);
    EXPECT_EQ(g_heard.size(), 3u);
}

TEST_F(CoreEventBusTest, CallbacksOfOneObjectAndHandlerAreEqualWhateverTypeTheyWereMadeThrough) {
    a->loudEnable = true;
    Ear* asEar = a;
    Component* asComponent = a;
    EXPECT_TRUE(EventCallback::Bind(asEar, &Component::OnEnable) ==
                EventCallback::Bind(asComponent, &Component::OnEnable));
    EXPECT_FALSE(EventCallback::Bind(asEar, &Component::OnEnable) ==
                 EventCallback::Bind(asComponent, &Component::OnDisable));
    // Registered through one type, removed through another: the handler must not run again.
    bus.RegisterListener(EventID::Revive, asEar, &Component::OnEnable);
    bus.RemoveListener(EventID::Revive, asComponent, &Component::OnEnable);
    g_heard.clear();
    bus.PostEvent(EventID::Revive);
    EXPECT_TRUE(g_heard.empty()) << "the handler must not run after its removal";
}

TEST_F(CoreEventBusTest, ChangesDuringAPostTakeEffectFromTheNextPost) {
    Ear* c = MakeEar("C");
    a->then = [&](const EventParam&) {
        bus.RemoveListener(EventID::EnemyFight, b, &Ear::OnEvent);
        bus.RegisterListener(EventID::EnemyFight, c, &Ear::OnEvent);
    };
    bus.RegisterListener(EventID::EnemyFight, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::EnemyFight, b, &Ear::OnEvent);
    bus.PostEvent(EventID::EnemyFight);
    EXPECT_EQ(g_heard, (Heard{"A", "B"}));
    g_heard.clear();
    a->then = nullptr;
    bus.PostEvent(EventID::EnemyFight);
    EXPECT_EQ(g_heard, (Heard{"A", "C"}));
}

TEST_F(CoreEventBusTest, NestedPostIsDeliveredInFullBeforeTheOuterGoesOn) {
    Ear* inner1 = MakeEar("inner1");
    Ear* inner2 = MakeEar("inner2");
    a->then = [&](const EventParam&) { bus.PostEvent(EventID::EnemyHurt, 1.0f); };
    bus.RegisterListener(EventID::HitEnemy, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::HitEnemy, b, &Ear::OnEvent);
    bus.RegisterListener(EventID::EnemyHurt, inner1, &Ear::OnEvent);
    bus.RegisterListener(EventID::EnemyHurt, inner2, &Ear::OnEvent);
    bus.PostEvent(EventID::HitEnemy, 3.0f);
    EXPECT_EQ(g_heard, (Heard{"A", "inner1", "inner2", "B"}));
}

TEST_F(CoreEventBusTest, ClearingTheBusFromAHandlerFinishesThatPost) {
    a->then = [&](const EventParam&) { bus.ClearAllListener(); };
    bus.RegisterListener(EventID::ChestOff, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::ChestOff, b, &Ear::OnEvent);
    bus.PostEvent(EventID::ChestOff);
    EXPECT_EQ(g_heard, (Heard{"A", "B"}));
    EXPECT_FALSE(bus.HasEntry(EventID::ChestOff));
}

TEST_F(CoreEventBusTest, LambdaCallbacksAreRemovedByTheirCopies) {
    int calls = 0;
    EventCallback cb = EventCallback::Lambda(a, [&](const EventParam& p) { calls += p.AsInt(); });
    bus.RegisterListener(EventID::GetPunchingBagAnim, cb);
    bus.RegisterListener(EventID::GetPunchingBagAnim,
                         EventCallback::Lambda(a, [&](const EventParam&) { calls += 100; }));
    bus.PostEvent(EventID::GetPunchingBagAnim, 2);
    bus.RemoveListener(EventID::GetPunchingBagAnim, cb);
    bus.PostEvent(EventID::GetPunchingBagAnim, 2);
    EXPECT_EQ(calls, 2 + 100 + 100);
}

TEST_F(CoreEventBusTest, AHandlerOfADestroyedObjectIsSkipped) {
    bus.RegisterListener(EventID::Disarm, a, &Ear::OnEvent);
    bus.RegisterListener(EventID::Disarm, b, &Ear::OnEvent);
    Destroy(a->gameObject());
    Step();
    bus.PostEvent(EventID::Disarm);
    EXPECT_EQ(g_heard, (Heard{"B"}));
}

TEST_F(CoreEventBusTest, PayloadOfTheWrongKindAnswersTheFallbackAndIsLogged) {
    const uint64_t since = Debug::NextSeq();
    EXPECT_TRUE(EventParam{}.IsNothing());
    EXPECT_EQ(EventParam{}.AsFloat(7.0f), 7.0f);
    EXPECT_EQ(EventParam(3).AsFloat(), 3.0f);
    EXPECT_EQ(EventParam(a).AsObject<Ear>(), a);
    EXPECT_TRUE(Debug::Contains("not a number", since));
}

TEST_F(CoreEventBusTest, DisabledListenerHearsNothingUnderTheConvention) {
    auto* ear = SceneObject::Create("slot")->AddComponent<EnabledEar>();
    bus.PostEvent(EventID::UpdateSlot);
    ear->gameObject()->SetActive(false);
    bus.PostEvent(EventID::UpdateSlot);
    ear->gameObject()->SetActive(true);
    bus.PostEvent(EventID::UpdateSlot);
    EXPECT_EQ(ear->heard, 2);
    EXPECT_EQ(bus.ListenerCount(EventID::UpdateSlot), 1u);
}

TEST_F(CoreEventBusTest, SecondBusRemovesItselfAndLeavesTheFirstUntouched) {
    bus.RegisterListener(EventID::SwapMusic, a, &Ear::OnEvent);
    SceneObject* second = SceneObject::Create("placed bus");
    second->AddComponent<EventDispatcher>();
    Ref<SceneObject> secondRef = second;
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(&EventDispatcher::Instance(), &bus);
    bus.PostEvent(EventID::SwapMusic);
    EXPECT_EQ(g_heard, (Heard{"A"}));
}

TEST_F(CoreEventBusTest, DestroyingTheLiveBusClearsItAndTheNextUseMakesAFreshOne) {
    bus.RegisterListener(EventID::SwapMusic, a, &Ear::OnEvent);
    Ref<EventDispatcher> old = &bus;
    EXPECT_EQ(bus.gameObject()->Name(), "Singleton - EventDispatcher");
    Destroy(bus.gameObject());
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(EventDispatcher::Existing(), nullptr);
    EventDispatcher& fresh = EventDispatcher::Instance();
    EXPECT_EQ(fresh.gameObject()->Name(), "Singleton - EventDispatcher");
    EXPECT_FALSE(fresh.HasEntry(EventID::SwapMusic));
    fresh.PostEvent(EventID::SwapMusic);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(CoreEventBusTest, SceneChangeGivesAnEmptyBusAndListenersMayStillRemoveOnTheWayOut) {
    SceneManager::Register(1, "one", [](Scene&) {
        SceneObject::Create("bus")->AddComponent<EventDispatcher>();
        for (int i = 0; i < 3; ++i) SceneObject::Create("slot")->AddComponent<EnabledEar>();
    });
    SceneManager::Register(2, "two", [](Scene&) {});
    engine.LoadSceneNow(1);
    EXPECT_EQ(EventDispatcher::Instance().ListenerCount(EventID::UpdateSlot), 3u);
    SceneManager::LoadScene(2);
    Step();
    EXPECT_FALSE(EventDispatcher::Instance().HasEntry(EventID::UpdateSlot));
    EXPECT_EQ(EventDispatcher::Instance().gameObject()->GetScene(), &engine.ActiveScene());
    SceneManager::ClearRegistry();
}

}  // namespace
}  // namespace rf::test
