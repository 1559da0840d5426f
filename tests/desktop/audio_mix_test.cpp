// The output mixer behind the SDL audio device: voices started, changed and stopped by the
// engine are mixed into the output as the engine asked.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/desktop/audio_output.h"

namespace rf {
namespace {

AudioVoice Voice(uint64_t id, std::vector<float> samples, float volume, bool loop) {
    AudioVoice v;
    v.id = id;
    v.clip = std::make_shared<AudioClip>(fmt::format("c{}", id), std::move(samples));
    v.volume = volume;
    v.loop = loop;
    return v;
}

TEST(DesktopAudioMixTest, OneShotsPlayOnceAtTheirVolumeAndLoopsWrap) {
    VoiceMix mix;
    mix.Start(Voice(1, std::vector<float>(100, 0.5f), 0.5f, false));
    mix.Start(Voice(2, {0.1f, 0.2f}, 1.0f, true));
    std::vector<float> out(300);
    mix.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.25f + 0.1f, 1e-5);
    EXPECT_NEAR(out[1], 0.25f + 0.2f, 1e-5);
    EXPECT_NEAR(out[2], 0.25f + 0.1f, 1e-5) << "the loop starts again";
    mix.Mix(out.data(), 300);
    EXPECT_NEAR(out[299], 0.2f, 1e-5) << "the one-shot has run out; the loop plays on";
    EXPECT_EQ(mix.PlayingCount(), 1u);
}

TEST(DesktopAudioMixTest, VolumeChangesGlideAndStopsSilence) {
    VoiceMix mix;
    mix.Start(Voice(7, std::vector<float>(1000, 1.0f), 1.0f, true));
    mix.SetVolume(7, 0.0f);  // muted
    std::vector<float> out(1000);
    mix.Mix(out.data(), 1000);
    EXPECT_GT(out[0], 0.9f) << "no jump to silence (a click)";
    EXPECT_LT(out[999], 0.01f);
    mix.SetVolume(7, 1.0f);
    mix.Stop(7);
    mix.Mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
    EXPECT_EQ(mix.PlayingCount(), 0u);
}

TEST(DesktopAudioMixTest, LoudMomentsAreLimitedNotWrapped) {
    VoiceMix mix;
    for (uint64_t i = 1; i <= 10; ++i) mix.Start(Voice(i, std::vector<float>(10, 0.9f), 1.0f, false));
    std::vector<float> out(10);
    mix.Mix(out.data(), 10);
    EXPECT_LE(out[0], 1.0f);
    EXPECT_GT(out[0], 0.9f);
}

}  // namespace
}  // namespace rf
