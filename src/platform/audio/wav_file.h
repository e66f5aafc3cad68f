// WavFile: a WAV file written as its samples come, so that a long run's
// sound never waits whole in memory. A file takes its name at once, as the
// trace does (platform/files/streamed_file.h), and its header's sizes are
// brought up to date after every piece written: a run cut short, even by a
// kill, leaves a whole WAV file of the samples written so far. A file that
// cannot be written is removed again. A stream (a pipe, the standard
// output) cannot be gone back over: it gets the header of a stream (sizes
// not known) and then the samples, as they come.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/files/streamed_file.h"

namespace bathysim {

class WavFile {
 public:
  explicit WavFile(int sample_rate) : sample_rate_(sample_rate) {}

  // Starts the file under its name; "" or a short reason (atomic_file.h).
  std::string create(const std::filesystem::path& target);
  bool isOpen() const { return file_.isOpen(); }
  // Appends samples; "" or the reason of the first failure, after which
  // nothing more is written (and the file is gone).
  std::string add(std::span<const int16_t> samples);
  // Writes what is left and closes the file; "" or the reason (nothing is
  // left then).
  std::string finish();

 private:
  std::string flush();
  std::string fail(std::string reason);

  int sample_rate_;
  StreamedFile file_;
  bool stream_ = false;
  uint64_t samples_ = 0;
  std::string pending_;  // bytes not yet written
  std::string failure_;
};

}  // namespace bathysim
