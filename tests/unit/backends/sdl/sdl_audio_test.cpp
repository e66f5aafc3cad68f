// The window's audio queue, through SDL's disk driver (no sound card
// needed): a step's sound waits behind at most the queue bound and the
// device's buffer, so the sound of the step that takes a key starts within
// 50 ms of that step; sound the device has fallen behind on is dropped.
#include "backends/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound_format.h"

namespace bathysim {
namespace {

TEST(SdlAudio, AStepsSoundStartsWithinFiftyMillisecondsOfItsStep) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  // The disk driver writes what it plays into a scratch file.
  const std::string played = testing::TempDir() + "sdl_audio_test.raw";
  setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  SdlAudio audio(kSampleRate, 100);
  ASSERT_TRUE(audio.playing());
  const double worst_ms = 1000.0 * (kMostQueuedAhead + audio.deviceBufferSamples()) / kSampleRate;
  EXPECT_LT(worst_ms, 50.0) << "device buffer " << audio.deviceBufferSamples() << " samples";

  const std::vector<int16_t> step(kStepSamples, 1000);
  EXPECT_EQ(audio.queue(step, kMostQueuedAhead), 0);
  // Steps faster than the device plays them (a device fallen behind): each
  // finds the step before dropped rather than waiting behind it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.queue(step, kMostQueuedAhead), 0);
  // Less than the bound still queued is played out first.
  const std::vector<int16_t> tail(kMostQueuedAhead / 2, 1000);
  EXPECT_EQ(audio.queue(tail, kMostQueuedAhead), 0);
  const int ahead = audio.queue(tail, kMostQueuedAhead);
  EXPECT_GE(ahead, 0);
  EXPECT_LE(ahead, kMostQueuedAhead / 2);
  audio.close();
  EXPECT_FALSE(audio.playing());
  EXPECT_EQ(audio.queue(step, kMostQueuedAhead), 0);
  std::remove(played.c_str());
}

TEST(SdlAudio, TheProgramsOwnLinesWrittenWhileTheDeviceIsLookedForGetThrough) {
  // ALSA with no sound card here: its own lines go, the program's stay,
  // and "no sound" is said once.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  {
    SdlAudio audio(kSampleRate, 100);
    std::fprintf(stderr, "bathysim: warning: written meanwhile\n");
    std::fprintf(stderr, "not the program's\n");
    audio.playing();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("bathysim: warning: written meanwhile\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  EXPECT_LE(said.find("bathysim: no sound"), said.size()) << said;
}

}  // namespace
}  // namespace bathysim
