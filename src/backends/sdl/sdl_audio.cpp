// The window's audio device: opened through SDL's audio subsystem beside
// the video on a thread of its own, then fed with SDL_QueueAudio from the
// main cycle (no callback runs on another thread).
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bathysim {

namespace {

// ALSA's library writes its own lines on standard error when it finds no
// sound card; while the device is looked for, standard error goes into a
// scratch file, and afterwards the program's own lines written meanwhile
// (from the main thread: they all begin "bathysim") are passed on and the
// rest dropped. The program says once, in its own words, that there is no
// sound.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    scratch_ = std::tmpfile();
    if (saved_ >= 0 && scratch_ != nullptr) dup2(fileno(scratch_), STDERR_FILENO);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    if (scratch_ == nullptr) return;
    std::rewind(scratch_);
    char line[4096];
    bool ours = false;  // a line longer than the buffer goes on as it began
    bool line_start = true;
    while (std::fgets(line, sizeof line, scratch_) != nullptr) {
      if (line_start) ours = std::strncmp(line, "bathysim", 8) == 0;
      if (ours) std::fputs(line, stderr);
      line_start = std::strchr(line, '\n') != nullptr;
    }
    std::fclose(scratch_);
  }

 private:
  int saved_ = -1;
  std::FILE* scratch_ = nullptr;
};

}  // namespace

SdlAudio::SdlAudio(int sample_rate, int volume) : sample_rate_(sample_rate), volume_(volume) {
  opening_ = SDL_CreateThread(&SdlAudio::open, "bathysim-audio-open", this);
  if (opening_ == nullptr) open(this);  // no thread: opened here and now
}

int SdlAudio::open(void* self) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  audio.device_ = 0;
  std::string reason;
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio.device_ = audio.openDevice(audio.sample_rate_);
      if (audio.device_ == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    } else {
      reason = SDL_GetError();
    }
  }
  if (audio.device_ == 0) {
    std::fprintf(stderr, "bathysim: no sound (%s); going on without it\n", reason.c_str());
  } else {
    SDL_PauseAudioDevice(audio.device_, 0);
  }
  audio.opened_.store(true, std::memory_order_release);
  return 0;
}

bool SdlAudio::playing() {
  if (opening_ != nullptr) {
    SDL_WaitThread(opening_, nullptr);
    opening_ = nullptr;
  }
  return device_ != 0;
}

bool SdlAudio::opened() {
  if (opening_ == nullptr) return true;
  if (!opened_.load(std::memory_order_acquire)) return false;
  playing();  // the thread has done its work and is ending: joined at once
  return true;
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
  if (!playing()) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

int SdlAudio::queue(std::span<const int16_t> samples, int most_queued) {
  if (!opened() || !playing()) return 0;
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
