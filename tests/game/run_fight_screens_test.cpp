// What a player sees of a fight in the shipped run scene, through the frame loop: the panels
// over the bars above the heads, the result panels' rewards and their claims while a rewarded
// ad is out, the failure notice beside the revive countdown, the damage numbers over the
// fighter who was hit and the hit sparks on the struck body.
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/physics/rigidbody.h"
#include "engine/sdk/sdk_services.h"
#include "engine/sdk/simulated_ad_network.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/fight/enemy_health_bar.h"
#include "game/fight/face_logic.h"
#include "game/fight/knock_out.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_health_bar.h"
#include "game/fight/toggle_ragdoll.h"
#include "game/fight/turn_on_ragdoll.h"
#include "game/fight/ui_win.h"
#include "game/meta/noti_manager.h"
#include "game/run/weapon_stat.h"
#include "game/ui/screen_follow.h"
#include "tests/game/run_fixture.h"

namespace rf::runtest {
namespace {

constexpr const char* kWinPanel = "Canvas/WinPanel";
constexpr const char* kLosePanel = "Canvas/LosePanel";
constexpr const char* kRevivePanel = "Canvas/RevivePanel";

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class RunFightScreensTest : public RunFixture {
protected:
    /// Level index 0 with one enemy; the boxer arms a Hand Wraps and the fight begins.
    void EnterFight(int level = 0) {
        EnterRun(level, [&](Level& l) {
            l.dataSpawn = {Encounter(EncounterKind::Enemy)};
            l.materialPerRound = {0};
            l.enemyLevel = {l.enemyLevel.empty() ? 0 : l.enemyLevel.front()};
        });
        ASSERT_TRUE(RunToEncounter());
        MergeObj* item = Put(3, 0);
        Frames(1);
        Drag(item->gameObject(), Find(kWeaponSlotPath));
        ASSERT_EQ(State(), PlayerState::Fight);
    }
    PlayerFight* Fighter() { return Find("Player")->GetComponent<PlayerFight>(); }
    /// Punches whenever a punch is admitted until `done` (at most `seconds`).
    bool PunchUntil(const std::function<bool()>& done, float seconds = 30) {
        return RunUntil(
            [&] {
                if (done()) return true;
                Fighter()->BtnFight();
                return false;
            },
            static_cast<int>(seconds * kFps));
    }
    void WinFight() {
        PlayerPrefSave::SetAttack(100000);
        ASSERT_NO_FATAL_FAILURE(EnterFight());
        ASSERT_TRUE(PunchUntil([&] { return Find(kWinPanel)->ActiveSelf(); }));
        Frames(1);  // the panel writes its texts when it first runs
    }
    void LoseFight() {
        PlayerPrefSave::SetHp(1);
        ASSERT_NO_FATAL_FAILURE(EnterFight());
        ASSERT_TRUE(RunUntil([&] { return Find(kRevivePanel)->ActiveSelf(); }, kFps * 30));
        Frames(1);
    }
    Rect ScreenRectOf(SceneObject* o) { return AsRect(o->transform())->ScreenRect(); }
    /// The part of a label's box its characters cover: centred, a bold digit about 0.62 of the
    /// font size wide, the line one font size high.
    Rect InkRect(SceneObject* o) {
        const Rect box = ScreenRectOf(o);
        const Text* t = o->GetComponent<Text>();
        const float perUnit = box.width / AsRect(o->transform())->SizeDelta().x;
        const float w = std::min(box.width, static_cast<float>(t->text.size()) * 0.62f * t->fontSize * perUnit);
        const float h = std::min(box.height, static_cast<float>(t->fontSize) * perUnit);
        const Vector2 c = box.Center();
        return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    }
    Vector2 OnScreen(Vector3 world) {
        const Vector3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    int CountEvents(const std::string& name, uint64_t since) {
        int n = 0;
        for (const auto& e : Events(since)) n += e.name == name ? 1 : 0;
        return n;
    }
};

// ---- the panels over the bars --------------------------------------------------------------

class RunFightPanelOrderTest : public RunFightScreensTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunFightPanelOrderTest, EveryPanelDrawsOverTheBarsAboveTheHeads) {
    EnterRun(0);
    SceneObject* bars = Find("Canvas/HealthBars");
    SceneObject* panel = Find(GetParam());
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(panel, nullptr) << GetParam();
    ASSERT_EQ(panel->transform()->Parent(), bars->transform()->Parent()) << "both on the canvas";
    EXPECT_LT(bars->transform()->GetSiblingIndex(), panel->transform()->GetSiblingIndex())
        << "later siblings draw on top";
}

INSTANTIATE_TEST_SUITE_P(Panels, RunFightPanelOrderTest,
                         ::testing::Values("Canvas/ChestReward", kWinPanel, kLosePanel, kRevivePanel,
                                           "Canvas/SettingFightPanel"),
                         [](const auto& info) {
                             const std::string path = info.param;
                             return path.substr(path.rfind('/') + 1);
                         });

TEST_F(RunFightScreensTest, BackClosesTheFightsSettingsAndTheFightGoesOn) {
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    Find("Canvas/Hud/BtnSetting")->GetComponent<Button>()->Press();
    ASSERT_TRUE(Shown("Canvas/SettingFightPanel"));
    Input::PressKey(KeyCode::Back);
    Frames(2);
    EXPECT_FALSE(Shown("Canvas/SettingFightPanel"));
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 2) << "closing is not leaving";
    EXPECT_EQ(State(), PlayerState::Fight);
}

// The settings panel stops the fight under it: neither fighter moves or is hurt, the enemy's
// next attack waits, no key punches, however long it stays open; closed, all goes on from there.
TEST_F(RunFightScreensTest, TheFightStandsStillUnderItsSettingsAndGoesOnWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    Seconds(1.3f);  // the enemy is into his first attacks
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    const Animator* enemyAnim = enemy->GetComponentInChildren<Animator>();
    ASSERT_NE(enemyAnim, nullptr);
    // Where the fight stands: both healths and places, the enemy's animation state and time.
    auto now = [&] {
        SceneObject* bars = Find("Canvas/HealthBars");
        return fmt::format(
            "hp {} / {}, z {} / {}, enemy {} at {}", bars->GetComponentInChildren<PlayerHealthBar>(true)->currentHp,
            bars->GetComponentInChildren<EnemyHealthBar>(true)->currentHp, Find("Player")->transform()->Position().z,
            enemy->transform()->Position().z, enemyAnim->CurrentStateName(), enemyAnim->NormalizedTime());
    };
    auto playerHp = [&] { return Find("Canvas/HealthBars")->GetComponentInChildren<PlayerHealthBar>(true)->currentHp; };
    Find("Canvas/Hud/BtnSetting")->GetComponent<Button>()->Press();
    ASSERT_TRUE(Shown("Canvas/SettingFightPanel"));
    const std::string opened = now();
    for (int second = 0; second < 10; ++second) {
        Input::PressKey(KeyCode::Space);
        Seconds(1);
        ASSERT_EQ(now(), opened) << "after " << second + 1 << " s under the panel";
    }
    EXPECT_FALSE(Shown(kRevivePanel));
    // The screens stay alive meanwhile: a notice flies and fades as ever.
    NotiManager::Notify("Oopsie something went wrong");
    Seconds(4);
    EXPECT_FALSE(NotiManager::instance->isShowNoti);
    EXPECT_EQ(NotiManager::instance->txtDes->color.a, 0.0f);
    Find("Canvas/SettingFightPanel/Card/BtnClose")->GetComponent<Button>()->Press();
    EXPECT_EQ(now(), opened) << "it goes on from where it stood";
    const float hp = playerHp();
    EXPECT_TRUE(RunUntil([&] { return playerHp() < hp; }, kFps * 10)) << "the enemy attacks again";
}

// The enemy's health lives in his bar: whether the bar is on screen or not (a scene may hang it
// anywhere, even behind the camera) it counts every hit, so the fight can be won; it draws only
// while its point is in view, and goes with his last hit.
TEST_F(RunFightScreensTest, TheEnemysBarCountsHitsWhereverItHangsAndGoesWithHisLastHit) {
    const struct {
        const char* name;
        std::optional<Vector3> worldOffset;  // none: as the prefab hangs it
        bool drawn;
    } cases[] = {{"over his head", std::nullopt, true}, {"far above the camera", Vector3{0, 1000, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameWideState::ResetAll();
        PlayerPrefSave::SetAttack(20);
        ASSERT_NO_FATAL_FAILURE(EnterFight());
        SceneObject* enemy = SceneObject::FindWithTag("Enemy");
        ASSERT_NE(enemy, nullptr);
        EnemyHealthBar* bar = Find("Canvas/HealthBars")->GetComponentInChildren<EnemyHealthBar>();
        ASSERT_NE(bar, nullptr);
        if (c.worldOffset) enemy->GetComponentInChildren<ScreenFollow>()->worldOffset = *c.worldOffset;
        Frames(2);
        EXPECT_EQ(bar->enemyBar->DrawnAlpha() > 0, c.drawn);
        const float full = bar->currentHp;
        ASSERT_TRUE(PunchUntil([&] { return bar->currentHp < full; }, 5)) << "a punch lands";
        ASSERT_TRUE(PunchUntil([&] { return bar->currentHp <= 0; }, 60)) << "and the enemy can be beaten";
        Frames(1);
        EXPECT_EQ(bar->enemyBar->DrawnAlpha(), 0.0f) << "no empty bar over the fallen enemy";
        EXPECT_EQ(bar->txtEnemyHealth->DrawnAlpha(), 0.0f);
        EXPECT_TRUE(RunUntil([&] { return Find(kWinPanel)->ActiveSelf(); }, kFps * 5));
    }
}

// ---- the result panels -----------------------------------------------------------------------

TEST_F(RunFightScreensTest, TheWinPanelShowsTheGemsItPaysBesideTheMoney) {
    ASSERT_NO_FATAL_FAILURE(WinFight());
    EXPECT_TRUE(Find("Canvas/WinPanel/Card/Gems")->ActiveInHierarchy());
    EXPECT_EQ(TextOf("Canvas/WinPanel/Card/Gems/TxtGemAmount"), "+10");
    const Rect gems = ScreenRectOf(Find("Canvas/WinPanel/Card/Gems"));
    for (const char* other : {"Card/TxtRewardAmount", "Card/TxtLevel", "Card/BtnX5Money", "Card/BtnClaim"})
        EXPECT_FALSE(Overlap(gems, ScreenRectOf(Find(std::string(kWinPanel) + "/" + other)))) << other;
    const double gemsBefore = PlayerPrefSave::Gem();
    Find("Canvas/WinPanel/Card/BtnClaim")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefSave::Gem(), gemsBefore + UIWin::kGems) << "the panel shows what the claim pays";
}

TEST_F(RunFightScreensTest, BehindTheInterstitialAfterAClaimTheGymsHeaderShowsTheNewBalances) {
    PlayerPrefSave::SetMoney(1234);
    PlayerPrefSave::SetGem(56);
    ASSERT_NO_FATAL_FAILURE(WinFight());
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Interstitial ad loaded"); }, kFps * 5));
    Find("Canvas/WinPanel/Card/BtnClaim")->GetComponent<Button>()->Press();
    ASSERT_TRUE(RunUntil([&] { return Engine().ActiveScene().BuildIndex() == 1; }, kFps * 2)) << "the gym loads";
    ASSERT_TRUE(RunUntil([] { return SdkServices::Get().SimulatedAds()->CurrentlyShowing().has_value(); }, kFps))
        << "the interstitial comes";
    ASSERT_EQ(SdkServices::Get().SimulatedAds()->CurrentlyShowing(), AdFormat::Interstitial);
    EXPECT_EQ(TextOf("Canvas/Hud/CurrencyHeader/MoneyCounter/TxtMoney"),
              CurrencyManager::Convert(PlayerPrefSave::Money()));
    EXPECT_EQ(TextOf("Canvas/Hud/CurrencyHeader/GemCounter/TxtGem"), CurrencyManager::Convert(PlayerPrefSave::Gem()));
    EXPECT_EQ(TextOf("Canvas/Hud/TxtLevelNo"), "LEVEL 2") << "the level just reached";
}

TEST_F(RunFightScreensTest, TheLosePanelPayingNoGemsShowsNone) {
    ASSERT_NO_FATAL_FAILURE(LoseFight());
    SdkServices::Get().SimulatedAds()->CloseCurrentAd();
    ASSERT_TRUE(RunUntil([&] { return Find(kLosePanel)->ActiveSelf(); }, kFps * 10));
    Frames(1);
    EXPECT_FALSE(Find("Canvas/LosePanel/Card/Gems")->ActiveSelf());
}

struct QuickClaimCase {
    const char* name;
    const char* button;  // pressed in the moment between the ad's close and its reward
};

const QuickClaimCase kQuickClaims[] = {
    {"APlainClaim", "Card/BtnClaim"},
    {"ASecondAdPress", "Card/BtnX5Money"},
};

class RunQuickClaimTest : public RunFightScreensTest, public ::testing::WithParamInterface<QuickClaimCase> {};

TEST_P(RunQuickClaimTest, WhileTheAdsRewardIsOnItsWayThePanelsButtonsWait) {
    ASSERT_NO_FATAL_FAILURE(WinFight());
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Rewarded ad loaded"); }, kFps * 5));
    const double money = PlayerPrefSave::Money(), gems = PlayerPrefSave::Gem();
    const uint64_t since = NextEventSeq();
    auto press = [&](const char* b) { Find(std::string(kWinPanel) + "/" + b)->GetComponent<Button>()->Press(); };
    press("Card/BtnX5Money");
    Frames(2);
    ASSERT_TRUE(SdkServices::Get().SimulatedAds()->CloseCurrentAd()) << "the ad shows";
    Frames(2);  // closed; the reward comes 0.3 s later
    press(GetParam().button);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 2) << "still on the panel";
    EXPECT_EQ(PlayerPrefSave::Money(), money);
    ASSERT_TRUE(RunUntil([&] { return PlayerPrefSave::Money() != money; }, kFps * 2)) << "the ad's reward comes";
    EXPECT_EQ(PlayerPrefSave::Money(), money + 5 * 300);
    EXPECT_EQ(PlayerPrefSave::Gem(), gems + 5 * UIWin::kGems);
    EXPECT_EQ(CountEvents("reward_ads", since), 1) << "one ad asked for";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunQuickClaimTest, ::testing::ValuesIn(kQuickClaims),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFightScreensTest, AFailedReviveAdsNoticeLeavesTheCountdownReadable) {
    SetAdFill(AdFill::Kind::Never);
    ASSERT_NO_FATAL_FAILURE(LoseFight());
    Find("Canvas/RevivePanel/Card/BtnRevive")->GetComponent<Button>()->Press();
    Text* notice = NotiManager::instance->txtDes.Get();
    ASSERT_EQ(notice->text, "Oopsie something went wrong");
    // Neither the countdown nor the panel's title "KNOCKED OUT!" lies under the notice.
    const char* const labels[] = {"Canvas/RevivePanel/Card/TxtTimer", "Canvas/RevivePanel/Card/TxtTitle"};
    int shown = 0;
    for (int f = 0; f < kFps * 2 && Find(kRevivePanel)->ActiveSelf(); ++f) {
        if (notice->color.a > 0.05f) {
            ++shown;
            for (const char* path : labels)
                EXPECT_FALSE(Overlap(ScreenRectOf(notice->gameObject()), InkRect(Find(path))))
                    << "frame " << f << ": the notice covers \"" << TextOf(path) << "\"";
        }
        if (HasFailure()) break;
        Frames(1);
    }
    EXPECT_GT(shown, 0);
}

TEST_F(RunFightScreensTest, EachOpponentWearsAnExpressionDrawnWhenHeAppears) {
    const int opponents = 5;
    EnterRun(0, [&](Level& l) {
        l.dataSpawn.assign(opponents, Encounter(EncounterKind::Enemy));
        l.enemyLevel.assign(opponents, 0);
        l.materialPerRound.assign(opponents, 0);
    });
    std::set<std::string> worn;
    for (int n = 0; n < opponents; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(RunToEncounter());
        SceneObject* enemy = SceneObject::FindWithTag("Enemy");
        ASSERT_NE(enemy, nullptr);
        Transform* face = nullptr;
        for (int i = 0; i < enemy->transform()->ChildCount() && !face; ++i)
            if (Transform* form = enemy->transform()->GetChild(i); form->gameObject()->ActiveSelf())
                face = form->Find("Body/Torso/Head/Face");
        ASSERT_NE(face, nullptr) << "the shown form has a face";
        const auto* logic = face->GetComponent<FaceLogic>();
        ASSERT_NE(logic, nullptr);
        ASSERT_EQ(logic->rend.Get(), face->GetComponent<SkinnedMeshRenderer>()) << "its own face mesh";
        const std::string name = logic->rend->GetMaterial().name;
        bool known = false;
        for (const Material& m : logic->expression) known = known || m.name == name;
        EXPECT_TRUE(known) << name << " is one of the expressions";
        worn.insert(name);
        WinEnemyRound();
    }
    EXPECT_GE(worn.size(), 2u) << "drawn for each opponent, not one face for all";
}

TEST_F(RunFightScreensTest, TheArmedWeaponShowsPastTheBoxersGloveFromTheCamera) {
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    Frames(1);  // the weapon's first frame sizes it for the hand
    const WeaponStat* weapon = Find("Player")->GetComponentInChildren<WeaponStat>();
    ASSERT_NE(weapon, nullptr);
    const Transform* glove = weapon->transform()->Parent();
    const Transform* torso = glove;
    while (torso && torso->Name() != "Torso") torso = torso->Parent();
    ASSERT_NE(torso, nullptr);
    // In the guard, the weapon hand is in front of the boxer's chest, seen from behind him.
    const Vector2 w = OnScreen(weapon->transform()->Position());
    const Vector2 g = OnScreen(glove->Position());
    const Vector2 t = OnScreen(torso->Position());
    EXPECT_GT(glm::length(w - g), 6.0f) << "not buried in the glove";
    EXPECT_GT(std::abs(w.x - t.x), std::abs(g.x - t.x)) << "out past the glove, on the boxer's open side";
}

TEST_F(RunFightScreensTest, TheKnockedOutOpponentGoesLimpAndFallsOntoTheRoad) {
    PlayerPrefSave::SetAttack(100000);
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    Ref<SceneObject> form;
    for (int i = 0; i < enemy->transform()->ChildCount() && !form; ++i)
        if (SceneObject* o = enemy->transform()->GetChild(i)->gameObject();
            o->ActiveSelf() && o->GetComponent<KnockOut>())
            form = o;
    ASSERT_TRUE(form) << "the shown form can be knocked out";
    auto* body = form->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->Enabled()) << "no physics while he boxes";
    EXPECT_FALSE(form->GetComponent<ToggleRagdoll>()->isOn);
    const auto* list = form->GetComponent<TurnOnRagdoll>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->allRig.size(), 1u);
    EXPECT_EQ(list->allRig.front().Get(), body) << "the ragdoll's list holds this form's body";

    ASSERT_TRUE(PunchUntil([&] { return !form || form->GetComponent<KnockOut>()->limp; }, 10));
    ASSERT_TRUE(form) << "he goes limp before he is removed";
    EXPECT_FALSE(form->GetComponent<Animator>()->Enabled()) << "the animation lets go";
    EXPECT_TRUE(form->GetComponent<ToggleRagdoll>()->isOn);
    EXPECT_TRUE(body->IsActiveAndEnabled());
    EXPECT_FALSE(body->isKinematic) << "his body is under physics";

    const Vector3 start = form->transform()->Position();
    float top = start.y, lowest = start.y;
    Vector3 last = start;
    while (form) {
        last = form->transform()->Position();
        top = std::max(top, last.y);
        lowest = std::min(lowest, last.y);
        Frames(1);
    }
    EXPECT_GT(top, start.y) << "the blow lifts him";
    EXPECT_GE(lowest, PlayerFight::kLineY - 1e-3f) << "the road stops his fall";
    EXPECT_NEAR(last.y, PlayerFight::kLineY, 1e-3f) << "he lies on the road when he is removed";
    EXPECT_GT(last.z, start.z) << "thrown back along the road, away from the boxer";
}

// ---- damage numbers and sparks ---------------------------------------------------------------

struct NumberCase {
    const char* name;
    const char* number;  // the template's name: whose damage it shows
    bool boxerHit;
};

const NumberCase kNumbers[] = {
    {"TheEnemysDamageOverTheEnemy", "EnemyDamage", false},
    {"TheBoxersDamageOverTheBoxer", "PlayerDamage", true},
};

class RunDamageNumberTest : public RunFightScreensTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RunDamageNumberTest, DamageNumbersRiseOverTheFighterHitEachReadable) {
    const NumberCase& c = GetParam();
    PlayerPrefSave::SetHp(100000);  // a long fight: many numbers of both kinds
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    // Held by reference: the enemy goes once he falls, and the watch ends with him.
    const Ref<SceneObject> hit(c.boxerHit ? Find("Player") : enemy);
    const Ref<SceneObject> other(c.boxerHit ? enemy : Find("Player"));
    const Rect title = InkRect(Find("Canvas/Hud/TxtLevelNo"));
    int seen = 0;
    for (int f = 0; f < kFps * 8; ++f) {
        if (!c.boxerHit) Fighter()->BtnFight();
        Frames(1);
        if (!hit || !other || hit->DestroyPending() || other->DestroyPending()) break;
        std::vector<Rect> shown;
        Transform* hud = Find("Canvas/Hud")->transform();
        for (int i = 0; i < hud->ChildCount(); ++i) {
            SceneObject* o = hud->GetChild(i)->gameObject();
            if (o->Name() != c.number || !o->ActiveSelf()) continue;
            const Text* t = o->GetComponent<Text>();
            if (t->color.a < 0.35f) continue;  // fading out
            ++seen;
            const Rect r = InkRect(o);
            EXPECT_FALSE(Overlap(r, title)) << "\"" << t->text << "\" over the level title";
            const float hitX = OnScreen(hit->transform()->Position()).x;
            const float otherX = OnScreen(other->transform()->Position()).x;
            EXPECT_LT(std::abs(r.Center().x - hitX), std::abs(r.Center().x - otherX))
                << "\"" << t->text << "\" is nearer the fighter who was not hit";
            // Beside him, not far off: within about a number and a half of his middle.
            const float unit = ScreenRectOf(o).width / AsRect(o->transform())->SizeDelta().x;
            EXPECT_LT(std::abs(r.Center().x - hitX), 220 * unit) << "\"" << t->text << "\" strays from the fighter";
            for (const Rect& before : shown) EXPECT_FALSE(Overlap(r, before)) << "\"" << t->text << "\" on another";
            shown.push_back(r);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(seen, 0) << "numbers appeared";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunDamageNumberTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

struct SparkCase {
    const char* name;
    std::vector<std::string> sparks;  // the sparks' names (a plain hit's and a critical one's)
    bool boxerHit;
};

const SparkCase kSparks[] = {
    {"TheBoxersPunchOnTheEnemy", {"HitSpark", "HitCritVFX"}, false},
    {"TheEnemysPunchOnTheBoxer", {"HitEVFX"}, true},
};

class RunSparkTest : public RunFightScreensTest, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(RunSparkTest, HitSparksLandOnTheStruckBody) {
    const SparkCase& c = GetParam();
    PlayerPrefSave::SetHp(100000);
    ASSERT_NO_FATAL_FAILURE(EnterFight());
    SceneObject* enemy = SceneObject::FindWithTag("Enemy");
    const Ref<SceneObject> struck(c.boxerHit ? Find("Player") : enemy);
    const Ref<SceneObject> striker(c.boxerHit ? enemy : Find("Player"));
    // The struck body's torso, the model's own, whatever its form.
    auto torso = [](SceneObject* fighter) {
        for (int i = 0; i < fighter->transform()->ChildCount(); ++i) {
            Transform* form = fighter->transform()->GetChild(i);
            if (!form->gameObject()->ActiveSelf()) continue;
            if (Transform* t = form->Find("Body/Torso")) return t->Position();
        }
        ADD_FAILURE() << "no torso on " << fighter->Name();
        return fighter->transform()->Position();
    };
    int seen = 0;
    for (int f = 0; f < kFps * 8 && seen < 3; ++f) {
        if (!c.boxerHit) Fighter()->BtnFight();
        Frames(1);
        if (!struck || !striker || struck->DestroyPending() || striker->DestroyPending()) break;
        for (SceneObject* s : std::vector<SceneObject*>{struck.Get(), striker.Get()})
            for (int i = 0; i < s->transform()->ChildCount(); ++i) {
                SceneObject* o = s->transform()->GetChild(i)->gameObject();
                if (std::find(c.sparks.begin(), c.sparks.end(), o->Name()) == c.sparks.end() || o->DestroyPending())
                    continue;
                ASSERT_EQ(s, struck.Get()) << "a spark hangs from the striker";
                const Vector3 at = o->transform()->Position();
                const Vector3 body = torso(struck.Get());
                EXPECT_LT(glm::length(at - body), 0.8f) << "the spark is off the struck body";
                // Seen from the camera it is drawn over the body, not beside it.
                EXPECT_LT(glm::length(OnScreen(at) - OnScreen(body)), 0.12f * Screen::Width());
                Destroy(o);  // counted once
                ++seen;
            }
    }
    EXPECT_GT(seen, 0) << "sparks appeared";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunSparkTest, ::testing::ValuesIn(kSparks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf::runtest
