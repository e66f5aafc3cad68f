// A WAV file streamed under its name, its header's sizes kept up to date.
#include "platform/audio/wav_file.h"

#include "platform/audio/wav_writer.h"
#include "platform/files/atomic_file.h"
#include "platform/files/output_files.h"

namespace bathysim {

namespace {

// Bytes gathered before one write (eight steps of sound).
constexpr size_t kWriteSize = size_t{1} << 16;

}  // namespace

std::string WavFile::create(const std::filesystem::path& target) {
  stream_ = isStreamTarget(target);
  samples_ = 0;
  pending_.clear();
  pending_.reserve(2 * kWriteSize);
  failure_ = file_.create(target);
  if (!failure_.empty()) return failure_;
  if (stream_) {
    pending_ += wavStreamHeader(sample_rate_);
    return "";
  }
  if (const int err = file_.append(wavHeader(0, sample_rate_)); err != 0) return fail(writeFailureReason(err));
  if (std::string reason = file_.publish(); !reason.empty()) return fail(reason);
  return "";
}

std::string WavFile::add(std::span<const int16_t> samples) {
  if (!failure_.empty()) return failure_;
  if (samples.size() > kMostWavSamples - samples_) {
    return fail("too long for a WAV file: more than " + std::to_string(kMostWavSamples) + " samples");
  }
  samples_ += samples.size();
  appendWavSamples(pending_, samples);
  return pending_.size() >= kWriteSize ? flush() : "";
}

std::string WavFile::flush() {
  if (const int err = file_.append(pending_); err != 0) return fail(writeFailureReason(err));
  pending_.clear();
  // The samples first, then the sizes that take them in: cut between the
  // two, the file still reads as the samples before.
  if (!stream_) {
    if (const int err = file_.overwriteStart(wavHeader(samples_, sample_rate_)); err != 0) {
      return fail(writeFailureReason(err));
    }
  }
  return "";
}

std::string WavFile::fail(std::string reason) {
  failure_ = std::move(reason);
  file_.discard();
  pending_ = std::string();
  return failure_;
}

std::string WavFile::finish() {
  if (failure_.empty() && file_.isOpen()) flush();
  if (!failure_.empty()) return failure_;
  file_.abandon();  // published: only closed
  return "";
}

}  // namespace bathysim
