// The window's audio queue, through SDL's disk driver (no sound card
// needed): a step's sound waits behind at most the queue bound and the
// device's buffer, so the sound of the step that takes a key starts within
// 50 ms of that step; sound the device has fallen behind on is dropped, and
// so is a step's sound while the device is still being opened.
#include "backends/sdl/sdl_audio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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

TEST(SdlAudio, AStepsSoundIsDroppedWhileTheDeviceIsBeingOpened) {
  // The disk driver writing into a FIFO: its opening waits until the
  // FIFO has a reader, so the device stays unopened as long as the test
  // wants.
  const std::string fifo = testing::TempDir() + "sdl_audio_test." + std::to_string(getpid()) + ".fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
  std::vector<int16_t> written;
  {
    SdlAudio audio(kSampleRate, 100);
    const std::vector<int16_t> early(kStepSamples, 1111), later(kStepSamples, 2222);
    // The reader comes once the early step is queued (or, should queueing
    // wait for the device, after a while, so that the test fails rather
    // than hangs).
    std::atomic<bool> queued{false};
    std::thread reader([&] {
      for (int i = 0; i < 1000 && !queued; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const int fd = open(fifo.c_str(), O_RDONLY);
      int16_t block[512];
      ssize_t got;
      while (fd >= 0 && (got = read(fd, block, sizeof block)) > 0)
        written.insert(written.end(), block, block + got / static_cast<ssize_t>(sizeof(int16_t)));
      if (fd >= 0) ::close(fd);
    });
    EXPECT_FALSE(audio.opened());
    EXPECT_EQ(audio.queue(early, kMostQueuedAhead), 0);
    EXPECT_FALSE(audio.opened()) << "the step's sound waited for the device";
    queued = true;
    EXPECT_TRUE(audio.playing());
    EXPECT_EQ(audio.queue(later, kMostQueuedAhead), 0) << "the early step was queued";
    // Played out (the queue empty, its last block in the device) before closing.
    const int16_t nothing[1] = {0};
    while (audio.queue(nothing, 1 << 30) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.close();
    reader.join();
  }
  std::remove(fifo.c_str());
  EXPECT_EQ(std::count(written.begin(), written.end(), 1111), 0);
  EXPECT_EQ(std::count(written.begin(), written.end(), 2222), kStepSamples);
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
