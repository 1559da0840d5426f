// The loading scene, the notice banner, links, the exit button and the header counters: which
// scene a fresh install opens, how long the bar takes whatever the time scale was, one banner
// for the whole run, notices sharing a flight, links that are not there, and the development
// top-up that a player's run does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "game/core/currency_manager.h"
#include "game/core/player_pref_save.h"
#include "game/meta/get_link.h"
#include "game/meta/load_scene.h"
#include "game/meta/meta_builders.h"
#include "game/meta/noti_manager.h"
#include "game/meta/ui_base.h"
#include "game/meta/ui_exit.h"

namespace rf {
namespace {

// Steps a real Engine by hand at a fixed 1/60 s, so that a count of frames stands for a length of
// time. MetaLoading resets the shared game state before a test and clears the static hooks after
// it; its two derived fixtures add a started banner and a built currency header. The loading tests
// register scene builders, load scene 0 and step until another scene is active. Scenes have to be
// registered before they are loaded, and the banner needs one step before its singleton is read.
// Much of the state is reached through static calls, so the clean-up matters as much as the
// set-up.
constexpr float kDt = 1.0f / 60;

class MetaLoading : public ::testing::Test {
protected:
    // The engine member already exists when this body runs, so the reset happens with an engine in
    // place.
    MetaLoading() {
        GameWideState::ResetAll();
        Debug::SetConsole(false);
    }
    // Members are destroyed after this body, so the engine is still alive here. The values cleared
    // are process-wide: a link opener left behind would hold a reference to a local of a finished
    // test, and dev mode or a quit request would leak into the next one.
    ~MetaLoading() override {
        SceneManager::ClearRegistry();
        Application::SetLinkOpener(nullptr);
        Application::SetDevMode(false);
        Application::ClearQuit();
    }
    /// Scene 0 as the game builds it (loading screen and banner); 1 and 2 stand-ins.
    void RegisterScenes(float loadSpeed = 2) {
        // loadSpeed is captured by value because the builder runs later, at each load of scene 0,
        // when the argument no longer exists.
        SceneManager::Register(0, "Loading", [loadSpeed](Scene&) {
            BuildLoadingScreen(loadSpeed);
            BuildNotiBanner();
        });
        SceneManager::Register(1, "Gym", [](Scene&) { SceneObject::Create("Gym"); });
        SceneManager::Register(2, "RunFight", [](Scene&) { SceneObject::Create("RunFight"); });
    }
    /// Frames until the active scene is no longer 0 (bounded).
    int FramesUntilSceneChanges(int limit = 2000) {
        // Counting from 1 makes the result the number of steps taken, including the one that
        // switched the scene.
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kDt);
            if (SceneManager::ActiveSceneIndex() != 0) return i;
        }
        // A timeout gives -1, so callers have to tell it from a real count. The default limit of
        // 2000 frames is about 33 s.
        return -1;
    }
    // Looks in both scenes because the banner moves to the persistent one, while a freshly built
    // duplicate would sit in the active one. Only root objects are examined.
    static int BannerCount() {
        int n = 0;
        for (Scene* s : {&Engine::Current().ActiveScene(), &Engine::Current().PersistentScene()})
            for (const auto& root : s->Roots())
                if (root->GetComponent<NotiManager>()) ++n;
        return n;
    }
    Engine engine;
};

// ---- loading scene ----------------------------------------------------------------------------

TEST_F(MetaLoading, FullBarOpensTheRunForANewPlayerAndTheGymAfterwards) {
    // Scene 2 is expected only when both saved values are 0; either one being set is enough for
    // scene 1.
    const struct {
        const char* name;
        int levelCurrent;
        int tutorialShow;
        int expected;
    } cases[] = {
        {"fresh install", 0, 0, 2},
        {"tutorial seen", 0, 1, 1},
        {"a level played", 1, 0, 1},
        {"both", 3, 1, 1},
    };
    // Half a second is about 30 frames for each case, far below the 2000 frame limit.
    RegisterScenes(0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Install(nullptr);
        // Both values are saved before scene 0 loads, so they are in place whenever the loading
        // screen reads them.
        PlayerPrefSave::SetLevelCurrent(c.levelCurrent);
        PlayerPrefSave::SetTutorialShow(c.tutorialShow);
        engine.LoadSceneNow(0);
        // Asserting more than 0 rules out the -1 of a timeout, which would leave scene 0 active
        // and make the next check misleading.
        ASSERT_GT(FramesUntilSceneChanges(), 0);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), c.expected);
    }
}

TEST_F(MetaLoading, BarFillsInLoadSpeedSecondsWhateverTheTimeScaleWas) {
    RegisterScenes(2);
    // Scale 0 is the hardest case: a bar fed by scaled time would stand still for good if the
    // scale were not reset. At scale 3 it would fill in a third of the time.
    for (const float previousScale : {0.0f, 0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(previousScale);
        engine.LoadSceneNow(0);
        // Set after the load and before the first step, so the screen has to undo it once it is
        // running.
        Time::SetTimeScale(previousScale);
        SceneObject* canvas = SceneManager::GetActiveScene().FindRoot("LoadingCanvas");
        ASSERT_NE(canvas, nullptr);
        Ref<Image> bar(
            canvas->transform()->Find("LoadingScreen/LoadingBarFrame/LoadingBar")->gameObject()->GetComponent<Image>());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
        // One frame to start and 60 to fill: 60/60 s of a 2 s bar is 0.5. A first frame still
        // scaled by 3 can add 3/60/2 = 0.025, which the tolerance of 0.03 below admits.
        engine.Run(61, kDt);
        EXPECT_EQ(Time::TimeScale(), 1);
        // The first frame's delta was scaled before the bar reset the time scale: at most
        // one frame of the old scale shows.
        EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.03f) << "half full after about a second";
        // The helper starts counting at 1 again, so the 61 frames already run are added. A timeout
        // would give 61 - 1 = 60, well outside 117 to 123, and so fail too.
        const int frames = 61 + FramesUntilSceneChanges();
        EXPECT_NEAR(frames, 120, 3) << "about 2 s of frames";
    }
}

TEST_F(MetaLoading, LoadsOnlyByItselfInSceneZero) {
    // Here the loading screen is built in scene 1, to show that its automatic start depends on the
    // scene index.
    SceneManager::Register(1, "Gym", [](Scene&) { BuildLoadingScreen(0.5f); });
    SceneManager::Register(2, "RunFight", [](Scene&) {});
    engine.LoadSceneNow(1);
    // 120 frames are 2 s, four times the 0.5 s bar, so a bar that had started on its own would
    // have left scene 1 by now.
    engine.Run(120, kDt);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    LoadScene* load = SceneManager::GetActiveScene().FindRoot("LoadingCanvas")->GetComponent<LoadScene>();
    EXPECT_FALSE(load->startLoading);
    // Started by hand, the same bar needs about 30 frames; the 40 below leave a margin. Nothing
    // saved a level or the tutorial, so it ends in scene 2.
    ASSERT_TRUE(load->CallOp("LoadLevel", {0.5}).ok);
    engine.Run(40, kDt);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 2);
}

TEST_F(MetaLoading, ANonPositiveLoadSpeedIsLoggedAndTheBarCountsAsFull) {
    RegisterScenes(0);
    // The mark limits the search below to messages logged from here on.
    const uint64_t mark = Debug::NextSeq();
    engine.LoadSceneNow(0);
    EXPECT_EQ(FramesUntilSceneChanges(10), 1) << "the first frame starts, fills and loads";
    EXPECT_TRUE(Debug::Contains("not a positive time", mark));
}

// ---- notice banner ----------------------------------------------------------------------------

class MetaLoadingNotice : public MetaLoading {
protected:
    // Loads scene 0 with the default 2 s bar and keeps raw pointers to the banner and its text,
    // which stay usable across scene loads because the banner lives in the persistent scene.
    void SetUp() override {
        RegisterScenes();
        engine.LoadSceneNow(0);
        engine.Step(kDt);  // the banner starts
        banner = NotiManager::instance.Get();
        ASSERT_NE(banner, nullptr);
        text = banner->txtDes.Get();
        // Both ends are read as world positions, the same space TextPos uses, so they can be
        // compared with it directly.
        from = banner->posFrom->Position();
        to = banner->posTo->Position();
    }
    Vector3 TextPos() const { return text->transform()->Position(); }
    // Rounds to whole frames instead of truncating: 0.2 s divided by a float 1/60 may land just
    // below 12, and a cut to 11 would shift the timeline the tests rely on.
    void Seconds(float s) { engine.Run(static_cast<int>(std::lround(s / kDt)), kDt); }

    NotiManager* banner = nullptr;
    Text* text = nullptr;
    Vector3 from{0}, to{0};
};

TEST_F(MetaLoadingNotice, BannerIsHiddenAndSurvivesSceneLoadsAsTheOnlyOne) {
    EXPECT_EQ(text->color.a, 0) << "nothing shows before the first notice";
    EXPECT_EQ(banner->gameObject()->GetScene(), &engine.PersistentScene());
    SceneManager::LoadScene(1);
    // The load requested by LoadScene is given a step to take place, whereas LoadSceneNow is used
    // where the scene must be there at once.
    engine.Step(kDt);
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(NotiManager::instance.Get(), banner);

    engine.LoadSceneNow(0);  // the loading scene builds its banner again
    // Two frames let the second banner start and be removed again before the count.
    engine.Run(2, kDt);
    EXPECT_EQ(NotiManager::instance.Get(), banner) << "the first banner stays";
    EXPECT_EQ(BannerCount(), 1);
}

TEST_F(MetaLoadingNotice, NoticeFliesWithTheDefaultEasingAndFadesAfterASecond) {
    banner->ShowNoti("Oopsie something went wrong");
    EXPECT_EQ(text->text, "Oopsie something went wrong");
    EXPECT_EQ(text->color, Color::White());
    // No step has run yet: text, colour and start position are set by the call itself.
    EXPECT_EQ(TextPos(), from);
    EXPECT_TRUE(banner->isShowNoti);

    // 0.75 s is half of the 1.5 s flight, so the position is the eased value at 0.5.
    Seconds(0.75f);
    // The same k serves the fade. It runs from 1.0 s to 1.4 s, so at 1.2 s it is also half done
    // and alpha is 1 - k.
    const float k = Evaluate(kDefaultEase, 0.5f);
    EXPECT_NEAR(TextPos().y, from.y + (to.y - from.y) * k, 0.5f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(text->color.a, 1) << "opaque for the first second";
    Seconds(0.2f);
    EXPECT_NEAR(text->color.a, 1 - k, 0.01f) << "the fade eases the same way";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(text->color.a, 0) << "transparent 1.4 s after the call";
    EXPECT_TRUE(banner->isShowNoti);
    // This brings the total to 0.75 + 0.25 + 0.2 + 0.2 + 0.1 = 1.5 s, the end of the flight.
    Seconds(0.1f);
    EXPECT_FALSE(banner->isShowNoti) << "ready for a new flight after 1.5 s";
    EXPECT_EQ(TextPos(), to);
}

TEST_F(MetaLoadingNotice, ASecondNoticeMidFlightOnlyReplacesTheText) {
    banner->ShowNoti("first");
    Seconds(0.5f);
    const Vector3 mid = TextPos();
    banner->ShowNoti("Base tier weapon");
    EXPECT_EQ(text->text, "Base tier weapon");
    EXPECT_EQ(TextPos(), mid) << "no restart from posFrom";
    EXPECT_FLOAT_EQ(text->color.a, 1);
    // 0.5 + 0.9 = 1.4 s after the first call. Had the second call restarted the schedule, only 0.9
    // s would have passed and the text would still be opaque.
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(text->color.a, 0) << "the first notice's fade schedule";
    Seconds(0.1f);
    EXPECT_FALSE(banner->isShowNoti);

    // isShowNoti is false again, so this call takes the full path: back to posFrom with full
    // alpha.
    banner->ShowNoti("third");
    EXPECT_EQ(TextPos(), from) << "a notice after the flight flies anew";
    EXPECT_FLOAT_EQ(text->color.a, 1);
}

TEST_F(MetaLoadingNotice, NotifyWithoutABannerOnlyLogs) {
    Destroy(banner->gameObject());
    // The destroyed object is given a step to go away, after which the singleton reference tests
    // false.
    engine.Step(kDt);
    ASSERT_FALSE(NotiManager::instance);
    const uint64_t mark = Debug::NextSeq();
    NotiManager::Notify("Oopsie something went wrong");
    EXPECT_TRUE(Debug::Contains("notice without a banner", mark));
}

// ---- links and exit ---------------------------------------------------------------------------

TEST_F(MetaLoading, LinkPressOpensOnlyKnownSafeLinks) {
    std::vector<std::string> opened;
    // Records each link in place of opening it and reports success. It refers to the local vector,
    // which is why the fixture's destructor removes it.
    Application::SetLinkOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    GetLink* links = SceneObject::Create("Links")->AddComponent<GetLink>();
    links->linkDictionaties = {{0, "https://ringforge.example/privacy"},
                               {1, "mailto:support@ringforge.example"},
                               {2, "file:///etc/passwd"},
                               {3, "https://x.example/a; rm -rf ~"}};
    const struct {
        int key;
        std::vector<std::string> opens;
    } cases[] = {
        {0, {"https://ringforge.example/privacy"}},
        {1, {"mailto:support@ringforge.example"}},
        {7, {}},                                 // not in the dictionary
        {-1, {}},                                // not in the dictionary
        {2, {}},                                 // refused by the opener's check
        {3, {"https://x.example/a; rm -rf ~"}},  // one argument to the opener, never a shell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptied for each case, so a link opened by an earlier key cannot be taken for this
        // one's.
        opened.clear();
        // The operation reports ok even for a key that opens nothing, so the recorded list alone
        // tells the cases apart.
        ASSERT_TRUE(links->CallOp("HandleLinkPress", {c.key}).ok);
        EXPECT_EQ(opened, c.opens);
    }
}

TEST_F(MetaLoading, ExitButtonQuits) {
    UIExit* exit = SceneObject::Create("BtnExit")->AddComponent<UIExit>();
    // Checked first, so the request seen below can only come from the operation.
    EXPECT_FALSE(Application::QuitRequested());
    ASSERT_TRUE(exit->CallOp("ExitGame").ok);
    EXPECT_TRUE(Application::QuitRequested());
}

// ---- header counters --------------------------------------------------------------------------

class MetaLoadingHeader : public MetaLoading {
protected:
    // Keeps the canvas transform in header, so the paths given to Find begin with
    // "CurrencyHeader/". The canvas has to exist first, as the counters are built under it.
    UIBase* Build() {
        SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        header = canvas->transform();
        return BuildCurrencyHeader(header);
    }
    Transform* Find(const char* path) const { return header->Find(path); }
    Transform* header = nullptr;
};

TEST_F(MetaLoadingHeader, CountersShowTheBalancesEveryFrame) {
    UIBase* base = Build();
    EXPECT_EQ(base->txtMoney.Get(), Find("CurrencyHeader/MoneyCounter/TxtMoney")->GetComponent<Text>());
    EXPECT_EQ(base->txtGem.Get(), Find("CurrencyHeader/GemCounter/TxtGem")->GetComponent<Text>());
    PlayerPrefSave::SetMoney(1150);
    PlayerPrefSave::SetGem(20);
    engine.Run(2, kDt);
    // 1150 is 1.15 thousand, shown with one decimal, a comma and the half rounded up.
    EXPECT_EQ(base->txtMoney->text, "1,2K");
    EXPECT_EQ(base->txtGem->text, "20");
    // The argument is a difference, not a new balance: 1150 + 998850 = 1000000, which shows as
    // "1M" with no decimals.
    CurrencyManager::OnChangeMoney(998850);
    engine.Step(kDt);
    EXPECT_EQ(base->txtMoney->text, "1M");
}

TEST_F(MetaLoadingHeader, HackIsAbsentInAPlayersRun) {
    UIBase* base = Build();
    EXPECT_EQ(Find("CurrencyHeader/BtnHack"), nullptr);
    const uint64_t mark = Debug::NextSeq();
    // Both ways in are tried: the operation by name is refused, and the direct call below only
    // logs and leaves the balances alone.
    EXPECT_FALSE(base->CallOp("BtnHack").ok);
    base->BtnHack();
    EXPECT_EQ(PlayerPrefSave::Money(), 0);
    EXPECT_EQ(PlayerPrefSave::Gem(), 0);
    EXPECT_FALSE(PlayerPrefSave::HasMergeItemById(0));
    EXPECT_TRUE(Debug::Contains("BtnHack ignored", mark));
}

TEST_F(MetaLoadingHeader, HackInADevelopmentRunTopsUpAndDiscoversEveryWeapon) {
    // Has to come before Build, because whether the button exists is decided while the header is
    // built.
    Application::SetDevMode(true);
    Build();
    Transform* btn = Find("CurrencyHeader/BtnHack");
    ASSERT_NE(btn, nullptr);
    // A starting balance of 5 shows that the top-up adds to the money and does not overwrite it.
    PlayerPrefSave::SetMoney(5);
    btn->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefSave::Money(), 1000000005);
    EXPECT_EQ(PlayerPrefSave::Gem(), 1000000000);
    for (int id = 0; id < UIBase::kHackWeaponCount; ++id) EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(id)) << id;
    // Ids run from 0 to kHackWeaponCount - 1, so the count itself must stay undiscovered.
    EXPECT_FALSE(PlayerPrefSave::HasMergeItemById(UIBase::kHackWeaponCount));
}

}  // namespace
}  // namespace rf
