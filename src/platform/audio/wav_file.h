// WavFile: a WAV file written as its samples come, so that a long run's
// sound never waits whole in memory. The samples go into a hidden temporary
// beside the file (platform/files/streamed_file.h); finish() puts the
// header's sizes in and the file under its name, whole or not at all. A
// stream (a pipe, the standard output) cannot be gone back over for the
// sizes: its samples are kept until finish() and written after the header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/files/streamed_file.h"

namespace bathysim {

class WavFile {
 public:
  explicit WavFile(int sample_rate) : sample_rate_(sample_rate) {}

  // Starts the file; "" or a short reason (atomic_file.h).
  std::string create(const std::filesystem::path& target);
  bool isOpen() const { return file_.isOpen(); }
  // Appends samples; "" or the reason of the first failure, after which
  // nothing more is written.
  std::string add(std::span<const int16_t> samples);
  // The whole file under its name; "" or the reason (nothing is left then).
  std::string finish();

 private:
  std::string flush();

  int sample_rate_;
  StreamedFile file_;
  bool stream_ = false;
  uint64_t samples_ = 0;
  std::string pending_;        // bytes not yet written to the temporary
  std::vector<int16_t> kept_;  // a stream's samples, until finish()
  std::string failure_;
};

}  // namespace bathysim
