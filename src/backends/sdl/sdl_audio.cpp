// The window's audio device: opened through SDL's audio subsystem beside
// the video, fed with SDL_QueueAudio from the main cycle (no callback runs
// on another thread).
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bathysim {

namespace {

// ALSA's library writes its own lines on standard error when it finds no
// sound card; while the device is looked for they go nowhere, and the
// program says once, in its own words, that there is no sound.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

}  // namespace

SdlAudio::SdlAudio(int sample_rate, int volume) : volume_(volume) {
  std::string reason;
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = openDevice(sample_rate);
      if (device_ == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    } else {
      reason = SDL_GetError();
    }
  }
  if (device_ == 0) {
    std::fprintf(stderr, "bathysim: no sound (%s); going on without it\n", reason.c_str());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

uint32_t SdlAudio::openDevice(int sample_rate) {
  SDL_AudioSpec want{};
  want.freq = sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // 32 ms at 16 kHz: the device's own part of the delay
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes.
  const uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  device_buffer_ = device != 0 ? have.samples : 0;
  return device;
}

SdlAudio::~SdlAudio() { close(); }

void SdlAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

int SdlAudio::queue(std::span<const int16_t> samples, int most_queued) {
  if (device_ == 0) return 0;
  // The queue holds the samples as given (the device's format is made from
  // them as it takes them).
  uint32_t ahead = SDL_GetQueuedAudioSize(device_) / sizeof(int16_t);
  if (ahead > static_cast<uint32_t>(most_queued)) {
    SDL_ClearQueuedAudio(device_);
    ahead = 0;
  }
  if (volume_ >= 100) {
    SDL_QueueAudio(device_, samples.data(), static_cast<uint32_t>(samples.size_bytes()));
  } else {
    std::vector<int16_t> scaled(samples.begin(), samples.end());
    for (int16_t& s : scaled) s = static_cast<int16_t>(s * volume_ / 100);
    SDL_QueueAudio(device_, scaled.data(), static_cast<uint32_t>(scaled.size() * sizeof(int16_t)));
  }
  return static_cast<int>(ahead);
}

}  // namespace bathysim
