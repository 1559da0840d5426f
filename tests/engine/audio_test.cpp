// Synthesised clips (length, peak, note names), sound-data validation, and audio sources
// as the recording mixer sees them.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth_sound.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {
namespace {

using nlohmann::json;

SynthSound Tone(Waveform w, float duration) {
    SynthSound s;
    s.name = "tone";
    SynthLayer l;
    l.wave = w;
    l.frequencyStart = 440;
    l.frequencyEnd = 220;
    l.duration = duration;
    s.layers.push_back(l);
    return s;
}

TEST(AudioSynthTest, EveryWaveHasTheLengthAndALoudButClampedPeak) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle, Waveform::Noise}) {
        const AudioClip clip = Synthesize(Tone(w, 0.25f));
        EXPECT_EQ(clip.SampleCount(), 11025) << static_cast<int>(w);
        EXPECT_GT(clip.Peak(), 0.5f) << static_cast<int>(w);
        EXPECT_LE(clip.Peak(), 1.0f) << static_cast<int>(w);
        EXPECT_LT(std::fabs(clip.Samples().back()), 1e-3f) << "the release ends in silence, without a click";
    }
}

TEST(AudioSynthTest, LayersMixAndNotesPlayInTurn) {
    SynthSound s = Tone(Waveform::Sine, 0.1f);
    SynthLayer tune;
    tune.wave = Waveform::Square;
    tune.delay = 0.2f;
    tune.volume = 0.5f;
    tune.notes = {{NoteFrequency("C5"), 0.1f}, {0, 0.1f}, {NoteFrequency("E5"), 0.1f}};
    s.layers.push_back(tune);
    const AudioClip clip = Synthesize(s);
    EXPECT_NEAR(clip.Length(), 0.5f, 1e-4f);
    auto peakIn = [&](float from, float to) {
        float p = 0;
        for (int i = int(from * 44100); i < int(to * 44100); ++i) p = std::max(p, std::fabs(clip.Samples()[i]));
        return p;
    };
    EXPECT_EQ(peakIn(0.1f, 0.2f), 0.0f) << "gap between the tone and the tune";
    EXPECT_GT(peakIn(0.2f, 0.3f), 0.3f);
    EXPECT_EQ(peakIn(0.3f, 0.4f), 0.0f) << "the rest";
    EXPECT_LE(peakIn(0.4f, 0.5f), 0.5f);
}

TEST(AudioSynthTest, NoteNames) {
    EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.0f);
    EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(NoteFrequency("C#5"), NoteFrequency("Db5"), 1e-3f);
    EXPECT_EQ(NoteFrequency("rest"), 0.0f);
    for (const char* bad : {"H4", "A", "A44", "", "Ax4"}) EXPECT_LT(NoteFrequency(bad), 0.0f) << bad;
}

TEST(AudioSynthTest, AValidDocumentLoadsEveryClip) {
    const json doc = json::parse(R"({"clips": [
        {"name": "hit", "layers": [{"wave": "noise", "frequency": [3000, 400], "duration": 0.12,
                                    "envelope": {"attack": 0, "decay": 0.05, "sustain": 0.2, "release": 0.05}}]},
        {"name": "jingle", "volume": 0.7, "layers": [{"wave": "triangle",
                    "notes": [{"note": "C5", "length": 0.1}, {"note": "rest", "length": 0.05}, {"note": 659.25, "length": 0.2}]}]}
    ]})");
    const SynthLoadResult r = ParseSynthSounds(doc);
    ASSERT_TRUE(r.Ok()) << r.errors[0].path << ": " << r.errors[0].message;
    ASSERT_EQ(r.sounds.size(), 2u);
    EXPECT_NEAR(r.sounds[1].Length(), 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(r.sounds[0].layers[0].frequencyEnd, 400.0f);
}

struct BadSound {
    const char* json;
    const char* path;
    const char* words;
    std::size_t kept = 0;  // valid clips of the document that still load
};

class AudioValidationTest : public ::testing::TestWithParam<BadSound> {};

TEST_P(AudioValidationTest, NamesThePathAndTheFault) {
    const std::string text = std::string(R"({"clips": [)") + GetParam().json + "]}";
    const SynthLoadResult r = ParseSynthSounds(json::parse(text));
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.sounds.size(), GetParam().kept);
    EXPECT_EQ(r.errors[0].path, GetParam().path);
    EXPECT_NE(r.errors[0].message.find(GetParam().words), std::string::npos) << r.errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioValidationTest,
    ::testing::Values(
        BadSound{R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1}]})", "/clips/0/name", "missing"},
        BadSound{R"({"name": "a", "layers": []})", "/clips/0/layers", "non-empty"},
        BadSound{R"({"name": "a", "layers": [{"wave": "bell", "frequency": 440, "duration": 1}]})",
                 "/clips/0/layers/0/wave", "one of"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": -5, "duration": 1}]})",
                 "/clips/0/layers/0/frequency", "frequency"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": [440], "duration": 1}]})",
                 "/clips/0/layers/0/frequency", "pair"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440}]})", "/clips/0/layers/0/duration",
                 "missing"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 0}]})",
                 "/clips/0/layers/0/duration", "above 0"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 999}]})",
                 "/clips/0/layers/0/duration", "at most 60"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 1, "volume": "loud"}]})",
                 "/clips/0/layers/0/volume", "number"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 1,
                     "envelope": {"sustain": 2}}]})",
                 "/clips/0/layers/0/envelope/sustain", "at most 1"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "freqency": 440, "duration": 1}]})",
                 "/clips/0/layers/0/freqency", "unknown key"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "notes": [{"note": "Q9", "length": 0.1}]}]})",
                 "/clips/0/layers/0/notes/0/note", "note name"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "notes": [{"note": "A4"}]}]})",
                 "/clips/0/layers/0/notes/0/length", "missing"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 40, "delay": 30}]})",
                 "/clips/0", "limit"},
        BadSound{R"({"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 1}]},
                    {"name": "a", "layers": [{"wave": "sine", "frequency": 440, "duration": 1}]})",
                 "/clips/1/name", "earlier clip", 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(AudioValidationDocTest, ADocumentWithoutClipsIsReported) {
    const SynthLoadResult r = ParseSynthSounds(json::parse(R"({"sounds": []})"));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].path, "/clips");
}

// ---- sources and the recording mixer ----------------------------------------------------------

class AudioSourceTest : public ::testing::Test {
protected:
    Engine engine;
    AudioSource* source = nullptr;

    void SetUp() override {
        AudioSystem::Get().AddClip(Synthesize(Named(Tone(Waveform::Sine, 0.5f), "beep")));
        AudioSystem::Get().AddClip(Synthesize(Named(Tone(Waveform::Saw, 0.2f), "music")));
        source = SceneObject::Create("Sound")->AddComponent<AudioSource>();
    }
    static SynthSound Named(SynthSound s, const char* name) {
        s.name = name;
        return s;
    }
    NullMixer& Mixer() { return *AudioSystem::Get().Recorder(); }
};

TEST_F(AudioSourceTest, OneShotsAreRecordedWithTheEffectiveVolume) {
    source->volume = 0.5f;
    source->PlayOneShot("beep", 0.5f);
    source->mute = true;
    source->PlayOneShot("beep", 1.0f);  // a muted play still happens, silently
    source->mute = false;
    source->volume = 0;
    source->PlayOneShot("beep", 1.0f);
    const auto& played = Mixer().Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "beep");
    EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(played[2].volume, 0.0f);
    EXPECT_EQ(Mixer().SoundsJson(2), json::parse(R"([{"seq": 2, "clip": "beep", "volume": 0.0}])"));
}

TEST_F(AudioSourceTest, TheRecordKeepsAWindowOfRecentPlaysAndCountsOn) {
    const std::size_t total = NullMixer::kMaxRecorded + 5;
    for (std::size_t i = 0; i < total; ++i) source->PlayOneShot("beep");
    EXPECT_EQ(Mixer().Played().size(), NullMixer::kMaxRecorded);
    EXPECT_EQ(Mixer().Played().front().seq, 5u);
    EXPECT_EQ(Mixer().NextSeq(), total);
    EXPECT_EQ(Mixer().SoundsJson(total - 1), json::parse(R"([{"seq": 20004, "clip": "beep", "volume": 1.0}])"));
    EXPECT_EQ(Mixer().SoundsJson(0).size(), NullMixer::kMaxRecorded) << "older plays are gone, not repeated";
}

TEST_F(AudioSourceTest, IsPlayingEndsWhenTheClipHasRunOut) {
    source->clip = "beep";
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    engine.Run(29, 1.0f / 60);  // 0.483 s
    EXPECT_TRUE(source->IsPlaying());
    engine.Run(2, 1.0f / 60);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioSystem::Get().Voices().empty());
}

TEST_F(AudioSourceTest, LoopingMusicPlaysOnFollowsVolumeAndStops) {
    source->clip = "music";
    source->loop = true;
    source->Play();
    engine.Run(60);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(Mixer().LoopingVoices().size(), 1u);
    source->volume = 0.3f;
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(Mixer().LoopingVoices()[0].volume, 0.3f);
    source->mute = true;
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(Mixer().LoopingVoices()[0].volume, 0.0f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Mixer().LoopingVoices().empty());
}

TEST_F(AudioSourceTest, PlayRestartsAndDisablingStopsEverything) {
    source->clip = "music";
    source->loop = true;
    source->Play();
    source->Play();
    EXPECT_EQ(Mixer().LoopingVoices().size(), 1u) << "a second Play restarts, it does not layer";
    source->PlayOneShot("beep");
    source->gameObject()->SetActive(false);
    EXPECT_TRUE(AudioSystem::Get().Voices().empty());
    EXPECT_TRUE(Mixer().LoopingVoices().empty());
}

TEST_F(AudioSourceTest, AnUnknownClipIsLoggedAndNothingPlays) {
    const uint64_t since = Debug::NextSeq();
    source->PlayOneShot("nope");
    source->clip = "also-nope";
    source->Play();
    EXPECT_TRUE(Mixer().Played().empty());
    EXPECT_TRUE(Debug::Contains("no audio clip named \"nope\"", since));
    EXPECT_TRUE(Debug::Contains("also-nope", since));
}

}  // namespace
}  // namespace rf
