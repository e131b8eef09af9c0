// The desktop audio: the shipped clips load, and the mixer plays, restarts, sums and
// silences voices as players come and go (driven by hand, no sound card involved); no
// sound output is one quiet line.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

std::shared_ptr<engine::AudioClip> Clip(std::vector<float> s) {
    auto c = std::make_shared<engine::AudioClip>();
    c->samples = std::move(s);
    return c;
}

TEST(SdlAudio, ShippedClipsLoadAsShortMonoClips) {
    for (const char* name : {"changeMenuPageButtonSound", "changeSmallButtonActivitySound",
                             "clickBackButtonSound", "correctAnswerSound", "incorrectAnswerSound",
                             "endOfLevelSound", "endOfLevelHighScoreSound", "clickLocationSound"}) {
        std::string error;
        auto clip = sdlplat::LoadWavClip(std::string(GEOQUIZ_SOUND_DIR) + "/" + name + ".wav", name,
                                         &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->samples.size(), 1000u);
        EXPECT_LT(clip->samples.size(), 44100u * 2);
        float peak = 0;
        for (float s : clip->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(SdlAudio, MissingOrBrokenFileIsAnError) {
    std::string error;
    EXPECT_FALSE(sdlplat::LoadWavClip("/nonexistent.wav", "x", &error));
    EXPECT_FALSE(error.empty());
    std::string path = testing::TempDir() + "/broken.wav";
    std::ofstream(path) << "RIFF nonsense";
    error.clear();
    EXPECT_FALSE(sdlplat::LoadWavClip(path, "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(SdlAudio, MixerPlaysRestartsAndSums) {
    sdlplat::SdlAudioDevice dev(sdlplat::AudioOutput::Manual);
    auto a = dev.MakePlayer(Clip({0.1f, 0.1f, 0.1f, 0.1f}));
    auto b = dev.MakePlayer(Clip({0.2f, 0.2f}));
    b->volume = 0.5f;
    float out[3];
    a->Play();
    b->Play();
    dev.Mix(out, 3);
    EXPECT_NEAR(out[0], 0.2f * 1.5f - 0.5f * 0.008f, 1e-3); // 0.1 + 0.1 through the soft limit
    EXPECT_NEAR(out[2], 0.1f * 1.5f - 0.5f * 0.001f, 1e-3);
    a->Play(); // from the beginning again, not a second copy
    dev.Mix(out, 3);
    EXPECT_NEAR(out[0], 0.1f * 1.5f - 0.5f * 0.001f, 1e-3);
    dev.Mix(out, 3);
    EXPECT_NEAR(out[0], 0.1f * 1.5f - 0.5f * 0.001f, 1e-3); // last sample of a
    EXPECT_FLOAT_EQ(out[1], 0);
    a->Play();
    a.reset(); // a destroyed player falls silent
    dev.Mix(out, 3);
    EXPECT_FLOAT_EQ(out[0], 0);
}

TEST(SdlAudio, PlayersOutliveTheirDevice) {
    std::unique_ptr<engine::AudioPlayer> p;
    {
        sdlplat::SdlAudioDevice dev(sdlplat::AudioOutput::Manual);
        p = dev.MakePlayer(Clip({0.5f}));
    }
    p->Play(); // nothing to play into: no crash, no sound
    SUCCEED();
}

// With no usable sound output the device says so in one line of its own, and ALSA's
// own error lines stay off stderr. A PCM name that does not exist makes ALSA fail the
// same way on a machine with a sound card.
TEST(SdlAudio, NoSoundOutputIsOneLineOfOurOwn) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "geoquiz_no_such_pcm", 1);
    std::vector<std::string> lines;
    engine::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    testing::internal::CaptureStderr();
    {
        sdlplat::SdlAudioDevice dev;
        EXPECT_FALSE(dev.IsOpen());
    }
    std::string err = testing::internal::GetCapturedStderr();
    engine::SetLogSink({});
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("AUDIODEV");
    EXPECT_EQ(err, "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("no sound output (", 0), 0u) << lines[0];
}

} // namespace
