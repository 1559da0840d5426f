// The boxer's health bar and the fight's effects: overkill, heals, the death events, revive and a
// second death; damage number texts, their motion and removal, and the hit effects' placement.
#include <algorithm>

#include "tests/game/fight_fixture.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/core/currency_manager.h"
#include "game/fight/toggle_ragdoll.h"

namespace rf::fighttest {
namespace {

using FightHealthTest = FightFixture;

void Hit(float damage) { EventDispatcherExtension::PostEvent(nullptr, EventID::HitPlayer, EventParam(damage)); }
void Heal(float amount) { EventDispatcherExtension::PostEvent(nullptr, EventID::HealPlayer, EventParam(amount)); }

TEST_F(FightHealthTest, HitsAndHealsStayWithinZeroAndTheTotal) {
    StartFight(false, 3.5f, false);
    struct Case {
        float hit, heal, expected;
    };
    for (Case c : {Case{30, 0, 70}, Case{0, 0, 70}, Case{0, 50, 100}, Case{0, 10, 100}, Case{99.5f, 0, 0.5f},
                   Case{0, 0.25f, 0.75f}}) {
        if (c.hit > 0) Hit(c.hit);
        if (c.heal > 0) Heal(c.heal);
        EXPECT_EQ(playerBar->currentHp, c.expected) << c.hit << " " << c.heal;
    }
    Frames(1);
    EXPECT_EQ(playerBar->txtPlayerHealth->text, CurrencyManager::Convert(0.75));
    EXPECT_FLOAT_EQ(playerBar->playerBar->FillAmount(), 0.0075f);
}

TEST_F(FightHealthTest, AHealShowsTheHealEffectAtTheBoxer) {
    StartFight(false, 3.5f, false);
    EXPECT_EQ(Player()->transform()->Find("HealVFX"), nullptr);
    Heal(10);
    EXPECT_NE(Player()->transform()->Find("HealVFX"), nullptr);
}

TEST_F(FightHealthTest, OverkillLeavesExactlyZeroAndTheDeathEventsComeOnceInOrder) {
    StartFight();
    std::vector<EventID> order;
    for (EventID e : {EventID::PlayerDeath, EventID::ChangeToPlayerLose, EventID::EnemyIdle})
        EventDispatcher::Instance().RegisterListener(
            e, EventCallback::Lambda(nullptr, [&order, e](const EventParam&) { order.push_back(e); }));
    Hit(60);
    Hit(1000);
    EXPECT_EQ(playerBar->currentHp, 0.0f);
    EXPECT_TRUE(order.empty()) << "the fall is noticed at the bar's next frame";
    Frames(1);
    EXPECT_EQ(order, (std::vector<EventID>{EventID::PlayerDeath, EventID::ChangeToPlayerLose, EventID::EnemyIdle}));
    EXPECT_EQ(State(), PlayerState::Lose);
    EXPECT_FALSE(Player()->ActiveSelf());
    EXPECT_TRUE(reviveUI->gameObject()->ActiveSelf());
    Hit(10);  // the hidden boxer hears nothing
    Frames(10);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(FightHealthTest, AReviveRefillsHealthRestartsTheEnemyAndASecondDeathPostsTheEventsAgain) {
    StartFight();
    auto falls = Count(EventID::PlayerDeath);
    auto fights = Count(EventID::EnemyFight);
    Hit(1000);
    Frames(1);
    reviveUI->DelayRevive();
    EXPECT_TRUE(Player()->ActiveSelf());
    EXPECT_FALSE(reviveUI->gameObject()->ActiveSelf());
    EXPECT_EQ(playerBar->currentHp, 100.0f);
    EXPECT_FALSE(playerBar->isDead);
    EXPECT_EQ(*fights, 1);
    EXPECT_EQ(State(), PlayerState::Fight);
    EXPECT_EQ(EnemyStateNow(), EnemyState::Boxing);
    Frames(1);
    Hit(1000);
    Frames(1);
    EXPECT_EQ(*falls, 2);
    EXPECT_EQ(State(), PlayerState::Lose);
}

TEST_F(FightHealthTest, DamageNumbersShowTheDamageRaisedToAWholeNumber) {
    struct Case {
        float damage;
        const char* text;
    };
    for (Case c : {Case{0.1f, "1"}, Case{15, "15"}, Case{14.2f, "15"}, Case{0, "0"}, Case{1234.5f, "1,2K"}})
        EXPECT_EQ(EffectFightManager::DamageText(c.damage), c.text) << c.damage;
}

TEST_F(FightHealthTest, ADamageNumberRisesFadesAndRemovesItself) {
    StartFight(false, 3.5f, false);
    effects->PlayerDamageVFX(7);
    Transform* number = registry->uiMerge->transform()->Find("PlayerDamage");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->LocalPosition(), Vector3(-146, 563, 0));
    Ref<SceneObject> alive(number->gameObject());
    Text* text = number->GetComponent<Text>();
    Seconds(0.5f);
    EXPECT_NEAR(number->LocalPosition().y, 663, 1e-3f);
    EXPECT_NEAR(text->color.a, 1, 0.05f);
    Seconds(1);
    EXPECT_NEAR(text->color.a, 0, 1e-3f);
    Seconds(1.9f);  // removed 3 s after the rise ended and the fade began
    EXPECT_TRUE(alive);
    Seconds(0.2f);
    EXPECT_FALSE(alive);
}

TEST_F(FightHealthTest, HitEffectsLandOnTheStruckFightersTorsoSpreadAtRandomAndLastTwoSeconds) {
    StartFight(false, 3.5f, false);
    const Vector3 torso = enemy->transform()->GetChild(0)->Find("Body/Torso")->Position();
    struct Case {
        void (EffectFightManager::*spawn)(Transform*);
        const char* name;
    };
    for (Case c : {Case{&EffectFightManager::PlayerHitEff, "HitEVFX"}, Case{&EffectFightManager::EnemyHitEff, "HitVFX"},
                   Case{&EffectFightManager::EnemyHitCritEff, "HitCritVFX"}}) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<SceneObject>> made;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 20; ++i) {
            (effects.Get()->*c.spawn)(enemy->transform());
            Transform* t = enemy->transform()->GetChild(enemy->transform()->ChildCount() - 1);
            ASSERT_EQ(t->gameObject()->Name(), c.name);
            // No camera here to turn them towards: on the torso, within the spread.
            EXPECT_LT(glm::length(t->Position() - torso), 0.4f);
            lowest = std::min(lowest, t->Position().y);
            highest = std::max(highest, t->Position().y);
            made.emplace_back(t->gameObject());
        }
        EXPECT_GT(highest - lowest, 0.05f) << "each spark lands somewhere else";
        Seconds(1.9f);
        EXPECT_TRUE(made.front());
        Seconds(0.2f);
        for (const auto& m : made) EXPECT_FALSE(m);
    }
    effects->HealEffect(Player()->transform());
    EXPECT_EQ(Player()->transform()->Find("HealVFX")->LocalPosition(), Vector3(0, 2.39f, 0));
}

// ---- the ragdoll switch ------------------------------------------------------------------------

/// A character whose root carries the body and collider that act for the whole, and one limb
/// with its own body, collider and joint to the root.
struct RagdollRig {
    SceneObject* character = SceneObject::Create("Character");
    SceneObject* limb = SceneObject::Create("Limb", character->transform());
    Rigidbody* rootBody = character->AddComponent<Rigidbody>();
    Collider* rootCol = character->AddComponent<BoxCollider>();
    Rigidbody* limbBody = limb->AddComponent<Rigidbody>();
    Collider* limbCol = limb->AddComponent<BoxCollider>();
    ToggleRagdoll* ragdoll = nullptr;
    RagdollRig() {
        limb->AddComponent<CharacterJoint>()->connectedBody = rootBody;
        ragdoll = character->AddComponent<ToggleRagdoll>();
    }
};

TEST_F(FightHealthTest, TheRagdollSwitchGivesTheRootTheOppositeOfTheLimbs) {
    StartFight(false, 3.5f, false);
    struct Case {
        const char* name;
        void (*act)(ToggleRagdoll&);
        bool on;           // the limbs' kinematic flag and colliders; the root's are the opposite
        bool limbRemoved;  // the limb's joint and body destroyed
    };
    const Case cases[] = {
        {"created", [](ToggleRagdoll&) {}, false, false},
        {"TurnOn", [](ToggleRagdoll& t) { t.TurnOn(); }, true, false},
        {"TurnOffKeeping",
         [](ToggleRagdoll& t) {
             t.TurnOn();
             t.TurnOff(true);
         },
         false, false},
        {"TurnOffDestroying",
         [](ToggleRagdoll& t) {
             t.TurnOn();
             t.TurnOff(false);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RagdollRig rig;
        rig.ragdoll->root = rig.character->transform();
        rig.ragdoll->Awake();  // takes the root's body and collider
        c.act(*rig.ragdoll);
        EXPECT_EQ(rig.ragdoll->isOn, c.on);
        EXPECT_EQ(rig.ragdoll->_rigidbody.Get(), rig.rootBody);
        EXPECT_EQ(rig.rootBody->isKinematic, !c.on) << "the root is driven by the animation while the ragdoll is off";
        EXPECT_EQ(rig.rootCol->Enabled(), !c.on);
        EXPECT_EQ(rig.limbCol->Enabled(), c.on);
        if (!c.limbRemoved) {
            EXPECT_EQ(rig.limbBody->isKinematic, c.on);
        }
        Frames(1);  // removals happen at the end of the frame
        EXPECT_EQ(rig.limb->GetComponent<CharacterJoint>() == nullptr, c.limbRemoved);
        EXPECT_EQ(rig.limb->GetComponent<Rigidbody>() == nullptr, c.limbRemoved);
        Destroy(rig.character);
        Frames(1);
    }
}

}  // namespace
}  // namespace rf::fighttest
