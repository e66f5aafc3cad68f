// A WAV file streamed into its temporary, its header's sizes put in last.
#include "platform/audio/wav_file.h"

#include "platform/audio/wav_writer.h"
#include "platform/files/atomic_file.h"
#include "platform/files/output_files.h"

namespace bathysim {

namespace {

// Bytes gathered before one write to the temporary.
constexpr size_t kWriteSize = size_t{1} << 16;

void putSamples(std::string& out, std::span<const int16_t> samples) {
  for (const int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
}

}  // namespace

std::string WavFile::create(const std::filesystem::path& target) {
  stream_ = isStreamTarget(target);
  samples_ = 0;
  pending_.clear();
  kept_.clear();
  failure_ = file_.create(target);
  // Room for the header, whose sizes are known only at the end.
  if (failure_.empty() && !stream_) pending_ = wavHeader(0, sample_rate_);
  return failure_;
}

std::string WavFile::add(std::span<const int16_t> samples) {
  if (!failure_.empty()) return failure_;
  if (samples.size() > kMostWavSamples - samples_) {
    failure_ = "too long for a WAV file: more than " + std::to_string(kMostWavSamples) + " samples";
    return failure_;
  }
  samples_ += samples.size();
  if (stream_) {
    kept_.insert(kept_.end(), samples.begin(), samples.end());
    return "";
  }
  putSamples(pending_, samples);
  return pending_.size() >= kWriteSize ? flush() : "";
}

std::string WavFile::flush() {
  if (const int err = file_.append(pending_); err != 0) failure_ = writeFailureReason(err);
  pending_.clear();
  return failure_;
}

std::string WavFile::finish() {
  if (failure_.empty()) {
    if (stream_) {
      pending_ = wavHeader(samples_, sample_rate_);
      putSamples(pending_, kept_);
      kept_.clear();
      flush();
    } else if (flush().empty()) {
      if (const int err = file_.overwriteStart(wavHeader(samples_, sample_rate_)); err != 0) {
        failure_ = writeFailureReason(err);
      }
    }
  }
  if (failure_.empty()) failure_ = file_.publish();
  if (failure_.empty()) {
    file_.abandon();  // published: only closed
    return "";
  }
  file_.abandon();
  return failure_;
}

}  // namespace bathysim
