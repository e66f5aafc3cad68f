// SdlAudio: the window's sound out of SDL2's audio, one channel of 16-bit
// samples queued as they are made. The device is looked for and opened on a
// thread of its own, so that the window shows its first frame meanwhile
// (looking for a sound card can take a tenth of a second), and the steps go
// on meanwhile: their sound is dropped until the device is ready, so no
// step waits for it. Without an audio device it says so once on standard
// error and stays silent; nothing else changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

struct SDL_Thread;

namespace bathysim {

class SdlAudio {
 public:
  // Starts opening the default device at `sample_rate` with `volume` 0..100.
  SdlAudio(int sample_rate, int volume);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Waits for the opening; true when a device plays.
  bool playing();
  // True once the opening has ended, whether or not a device plays; never
  // waits.
  bool opened();
  // Plays `samples` after what is queued, or drops them while the device
  // is still being opened (without waiting for it); a queue that has
  // fallen more than `most_queued` samples behind is dropped first, so the
  // sound stays close behind the steps. Returns the queued samples that
  // play before these (the device's own buffer, deviceBufferSamples(),
  // comes on top).
  int queue(std::span<const int16_t> samples, int most_queued);
  // The samples the device takes from the queue at a time.
  int deviceBufferSamples() { return playing() ? device_buffer_ : 0; }
  void close();

 private:
  // The opening thread's work; an SDL thread, whose own storage (SDL's
  // error text) SDL frees when it ends.
  static int open(void* self);
  uint32_t openDevice(int sample_rate);
  SDL_Thread* opening_ = nullptr;
  int sample_rate_;
  uint32_t device_ = 0;
  int device_buffer_ = 0;
  int volume_ = 100;
  // Set by the opening thread when its work is done (after device_ and
  // device_buffer_, which the main thread reads only once it is seen).
  std::atomic<bool> opened_{false};
};

}  // namespace bathysim
