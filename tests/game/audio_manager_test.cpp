// Sound effects and music: saved volumes applied at start and on every effect, the toggles'
// looks, mute reset by a new scene, the background track per phase, and the sound table in
// data/sounds.json with its validation errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings_store.h"
#include "game/content/sound_table.h"
#include "game/core/event_dispatcher.h"
#include "game/core/player_pref_save.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/meta/audio_manager.h"
#include "game/meta/background_music.h"

namespace rf {
namespace {

SoundTable ShippedTable() {
    ContentErrors errors;
    SoundTable t = LoadSoundTable(RINGFORGE_DEFAULT_DATA_DIR, errors);
    for (const ContentError& e : errors.All()) ADD_FAILURE() << e.Text();
    return t;
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameWideState::ResetAll();
        Random::InitState(3);
        Debug::SetConsole(false);
        static const SoundTable table = ShippedTable();
        RegisterSoundTable(table, AudioSystem::Get());
        effects = table.effects;
        tracks = table.music;
    }

    /// A manager with its two sources and the two toggles (child 0 off, child 1 on).
    AudioManager* MakeManager(bool mutedSources = false) {
        SceneObject* o = SceneObject::Create("AudioManager");
        auto* m = o->AddComponent<AudioManager>();
        SceneObject* mo = SceneObject::Create("Music", o->transform());
        SceneObject* so = SceneObject::Create("Sound", o->transform());
        m->music = mo->AddComponent<AudioSource>();
        m->sound = so->AddComponent<AudioSource>();
        m->music->mute = m->sound->mute = mutedSources;
        for (Ref<SceneObject>* toggle : {&m->btnMusic, &m->btnSound}) {
            SceneObject* t = SceneObject::Create("Toggle", o->transform());
            SceneObject::Create("Off", t->transform());
            SceneObject::Create("On", t->transform());
            *toggle = t;
        }
        m->audioClips = effects;
        return m;
    }

    std::vector<PlayedSound> Played() const { return AudioSystem::Get().Recorder()->PlayedSince(since); }
    void Mark() { since = AudioSystem::Get().Recorder()->NextSeq(); }

    Engine engine;
    std::vector<std::string> effects;
    std::vector<std::string> tracks;
    uint64_t since = 0;
};

TEST_F(AudioManagerTest, SavedSoundVolumeSetsTheSourceTheToggleAndEveryEffect) {
    struct Case {
        float saved;
        float played;  // source volume x volume scale
        bool onLook;
    };
    for (const Case& c : {Case{0, 0, false}, Case{0.5f, 0.25f, false}, Case{1, 1, true}}) {
        PlayerPrefSave::SetSound(c.saved);
        AudioManager* m = MakeManager();
        engine.Step(1.0f / 60);
        EXPECT_FLOAT_EQ(m->sound->volume, c.saved);
        EXPECT_EQ(m->btnSound->Children()[0]->ActiveSelf(), !c.onLook) << c.saved;
        EXPECT_EQ(m->btnSound->Children()[1]->ActiveSelf(), c.onLook) << c.saved;
        Mark();
        m->PlaySound(6);
        m->PlaySound(13);  // overlapping plays both sound
        const auto played = Played();
        ASSERT_EQ(played.size(), 2u) << "an effect at volume 0 still plays: " << c.saved;
        EXPECT_EQ(played[0].clip, effects[6]);
        EXPECT_EQ(played[1].clip, effects[13]);
        EXPECT_FLOAT_EQ(played[0].volume, c.played);
        Destroy(m->gameObject());
        engine.Step(1.0f / 60);
    }
}

TEST_F(AudioManagerTest, MusicVolumeIsAppliedAndSavedAgain) {
    PlayerPrefSave::SetMusic(0.5f);
    AudioManager* m = MakeManager();
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(m->music->volume, 0.5f);
    EXPECT_TRUE(m->btnMusic->Children()[0]->ActiveSelf());
    EXPECT_FALSE(m->btnMusic->Children()[1]->ActiveSelf());
    m->OnChangeVolumeMusic(0.8f);
    EXPECT_FLOAT_EQ(m->music->volume, 0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefSave::Music(), 0.8f);
    EXPECT_TRUE(m->btnMusic->Children()[0]->ActiveSelf()) << "the looks are set only at start";
}

TEST_F(AudioManagerTest, ANewSceneManagerUnmutes) {
    AudioManager* old = MakeManager();
    engine.Step(1.0f / 60);
    old->PauseAllSound();
    EXPECT_TRUE(old->sound->mute && old->music->mute);
    // The next scene's manager comes with sources left muted; its start unmutes them.
    AudioManager* next = MakeManager(/*mutedSources=*/true);
    EXPECT_EQ(AudioManager::Instance.Get(), next);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(next->sound->mute);
    EXPECT_FALSE(next->music->mute);
}

TEST_F(AudioManagerTest, RandomSoundPicksFromTheListAndBadIndicesPlayNothing) {
    AudioManager* m = MakeManager();
    engine.Step(1.0f / 60);
    Mark();
    for (int i = 0; i < 200; ++i) m->PlayRandomSound({15, 16, 17, 18});
    std::set<std::string> seen;
    for (const PlayedSound& p : Played()) seen.insert(p.clip);
    EXPECT_EQ(seen, (std::set<std::string>{effects[15], effects[16], effects[17], effects[18]}));

    Mark();
    const uint64_t logSince = Debug::NextSeq();
    m->PlaySound(-1);
    m->PlaySound(static_cast<int>(effects.size()));
    m->PlayRandomSound({});
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(Debug::Contains("no effect clip", logSince));
}

TEST_F(AudioManagerTest, StopSoundEndsEffectsInFlight) {
    AudioManager* m = MakeManager();
    engine.Step(1.0f / 60);
    m->PlaySound(10);
    EXPECT_TRUE(m->sound->IsPlaying());
    m->StopSound();
    EXPECT_FALSE(m->sound->IsPlaying());
}

TEST_F(AudioManagerTest, BackgroundMusicPlaysTheTrackOfThePhase) {
    SceneObject* player = SceneObject::Create("Player");
    auto* pfsm = player->AddComponent<PlayerFightStateManager>();
    SceneObject* bgo = SceneObject::Create("BackgroundMusic");
    bgo->AddComponent<AudioSource>()->loop = true;
    auto* bg = bgo->AddComponent<BackgroundMusic>();
    bg->pfsm = pfsm;
    bg->clips = tracks;
    engine.Step(1.0f / 60);

    pfsm->TransitionToState(PlayerState::Merge, 0);
    EventDispatcher::Instance().PostEvent(EventID::SwapMusic);
    EXPECT_EQ(bg->source->clip, tracks[0]);
    EXPECT_TRUE(bg->source->IsPlaying());

    pfsm->TransitionToState(PlayerState::Fight, 0);
    EventDispatcher::Instance().PostEvent(EventID::SwapMusic);
    EXPECT_EQ(bg->source->clip, tracks[1]);
    ASSERT_EQ(AudioSystem::Get().Recorder()->LoopingVoices().size(), 1u) << "the old track stops";
    EXPECT_EQ(AudioSystem::Get().Recorder()->LoopingVoices()[0].clip->Name(), tracks[1]);

    bgo->SetActive(false);
    EXPECT_EQ(EventDispatcher::Instance().ListenerCount(EventID::SwapMusic), 0u);
}

TEST(AudioSoundTable, ShippedTableHasEveryClipTheGamePlays) {
    const SoundTable t = ShippedTable();
    ASSERT_GE(t.effects.size(), SoundTable::kMinEffects);
    ASSERT_EQ(t.music.size(), 2u);
    std::map<std::string, const SynthSound*> byName;
    for (const SynthSound& s : t.clips) byName[s.name] = &s;
    for (const std::string& e : t.effects) {
        ASSERT_TRUE(byName.count(e)) << e;
        const AudioClip clip = Synthesize(*byName[e]);
        EXPECT_GT(clip.Peak(), 0.05f) << e << " is silent";
        EXPECT_LE(clip.Peak(), 1.0f) << e << " clips";
        EXPECT_LT(clip.Length(), 2.5f) << e << " is not a short effect";
    }
    for (const std::string& m : t.music) {
        const AudioClip clip = Synthesize(*byName.at(m));
        EXPECT_GT(clip.Length(), 4.0f) << m;
        EXPECT_GT(clip.Peak(), 0.05f) << m;
    }
}

TEST(AudioSoundTable, ErrorsNameTheFileThePointerAndWhat) {
    const std::string clip = R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})";
    auto effects = [](int n, const std::string& name) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += (i ? ", \"" : "\"") + name + "\"";
        return s + "]";
    };
    struct Case {
        std::string text;
        std::string pointer;
        std::string what;
    };
    const std::vector<Case> cases = {
        {"{", "", "not valid JSON"},
        {"[]", "", "expected an object"},
        {R"({"effects": )" + effects(23, "a") + R"(, "music": ["a", "a"], "clips": [)" + clip + R"(], "extra": 1})",
         "/extra", "unknown key"},
        {R"({"effects": )" + effects(22, "a") + R"(, "music": ["a", "a"], "clips": [)" + clip + "]}", "/effects",
         "23 clips are needed"},
        {R"({"effects": )" + effects(23, "a") + R"(, "music": ["a"], "clips": [)" + clip + "]}", "/music",
         "expected 2 tracks"},
        {R"({"effects": )" + effects(23, "a") + R"(, "music": ["a", "b"], "clips": [)" + clip + "]}", "/music/1",
         "no clip named \"b\""},
        {R"({"effects": )" + effects(23, "a") + R"(, "music": ["a", 3], "clips": [)" + clip + "]}", "/music/1",
         "expected a clip name"},
        {R"({"music": ["a", "a"], "clips": [)" + clip + "]}", "/effects", "is missing"},
        {R"({"effects": )" + effects(23, "a") +
             R"(, "music": ["a", "a"], "clips": [{"name": "a", "layers": [{"wave": "piano", "frequency": 440, "duration": 0.1}]}]})",
         "/clips/0/layers/0/wave", "must be one of"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        ParseSoundTable(c.text, errors);
        bool found = false;
        for (const ContentError& e : errors.All())
            if (e.file == "sounds.json" && e.pointer == c.pointer && e.message.find(c.what) != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << c.pointer << " / " << c.what;
    }
    // A broken clip is reported once, not again by every list that names it.
    ContentErrors errors;
    ParseSoundTable(cases.back().text, errors);
    EXPECT_EQ(errors.Count(), 1u);
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

TEST_F(AudioManagerTest, ClipsAreSynthesisedOnlyWhenPlayedAndOncePerProcess) {
    AudioManager* m = MakeManager();
    engine.Step(1.0f / 60);
    // Played into the silent mixer: the clip's length is known, its samples were never made.
    m->PlaySound(0);
    const auto clip = AudioSystem::Get().FindClip(effects[0]);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->SampleCount(), 0);
    for (const std::string& name : AudioSystem::Get().ClipNames())
        EXPECT_FALSE(AudioSystem::Get().FindClip(name)->SamplesMade()) << name << " was synthesised with no mixer";

    // A mixer that plays it makes the samples, exactly as long as promised, once for everyone.
    const auto& samples = clip->Samples();
    EXPECT_EQ(static_cast<int>(samples.size()), clip->SampleCount());
    const SoundTable table = ShippedTable();
    const auto it =
        std::find_if(table.clips.begin(), table.clips.end(), [&](const SynthSound& s) { return s.name == effects[0]; });
    ASSERT_NE(it, table.clips.end());
    const AudioClip again = SynthesizeOnce(*it);
    EXPECT_TRUE(again.SamplesMade()) << "a later session shares the samples already made";
    EXPECT_EQ(&again.Samples(), &samples);
    EXPECT_EQ(samples, Synthesize(*it).Samples());
}

}  // namespace
}  // namespace rf
