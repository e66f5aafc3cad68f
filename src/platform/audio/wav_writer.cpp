// The canonical 44-byte header of a PCM WAV file, then the samples.
#include "platform/audio/wav_writer.h"

#include <cstring>
#include <stdexcept>

#include "platform/files/atomic_file.h"

namespace bathysim {

namespace {

// Shifting out the low byte first gives little-endian order on any host: 44100 (0xAC44) becomes 44
// AC 00 00.
void put32(std::string& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

std::string tooLong(size_t samples) {
  return "too long for a WAV file: " + std::to_string(samples) + " samples, at most " +
         std::to_string(kMostWavSamples);
}

constexpr uint16_t kChannels = 1;
constexpr uint16_t kBytesPerSample = 2;

// The header with these two sizes.
std::string header(uint32_t riff_bytes, uint32_t data_bytes, int sample_rate) {
  std::string out;
  out += "RIFF";
  put32(out, riff_bytes);
  out += "WAVEfmt ";
  // Size of the fmt fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, kChannels);
  put32(out, static_cast<uint32_t>(sample_rate));
  // Bytes per second: 16,000 samples a second give 32,000.
  put32(out, static_cast<uint32_t>(sample_rate) * kChannels * kBytesPerSample);
  put16(out, kChannels * kBytesPerSample);
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  return out;
}

}  // namespace

std::string wavHeader(uint64_t samples, int sample_rate) {
  // The caller must keep to kMostWavSamples, since the cast drops higher bits silently. At that
  // limit the data takes 4,294,967,258 bytes and the RIFF size is 4,294,967,294; one more sample
  // would wrap the RIFF size to 0.
  const auto data_bytes = static_cast<uint32_t>(samples * kBytesPerSample);
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes.
  return header(36 + data_bytes, data_bytes, sample_rate);
}

std::string wavStreamHeader(int sample_rate) { return header(0xFFFFFFFFu, 0xFFFFFFFFu, sample_rate); }

void appendWavSamples(std::string& out, std::span<const int16_t> samples) {
  const size_t start = out.size();
  out.resize(start + kBytesPerSample * samples.size());
  // Taken only after the resize, which may move the buffer.
  char* p = out.data() + start;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The samples' own bytes are the file's.
  if (!samples.empty()) std::memcpy(p, samples.data(), kBytesPerSample * samples.size());
#else
  for (const int16_t s : samples) {
    // Unsigned, so the shift brings in no sign bits: -2 becomes 0xFFFE, stored as FE FF.
    const auto u = static_cast<uint16_t>(s);
    *p++ = static_cast<char>(u & 0xFF);
    *p++ = static_cast<char>(u >> 8);
  }
#endif
}

std::string wavBytes(std::span<const int16_t> samples, int sample_rate) {
  if (samples.size() > kMostWavSamples) throw std::length_error(tooLong(samples.size()));
  std::string out = wavHeader(samples.size(), sample_rate);
  appendWavSamples(out, samples);
  return out;
}

std::string writeWav(const std::string& path, std::span<const int16_t> samples, int sample_rate) {
  // Tested here too, so that the caller gets a reason instead of the exception from wavBytes.
  if (samples.size() > kMostWavSamples) return tooLong(samples.size());
  return writeOutputFile(path, wavBytes(samples, sample_rate));
}

}  // namespace bathysim
