// WAV files of 16-bit PCM samples, one channel: the bytes of a whole file,
// and its writing, atomically like every other file the programs write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bathysim {

// The most samples a WAV file holds: its header gives the sizes in 32 bits
// (the RIFF chunk's is the data's plus 36), so 2,147,483,629 samples, a
// little over 37 hours at 16,000 a second.
inline constexpr uint64_t kMostWavSamples = (0xFFFFFFFFull - 36) / 2;

// The 44-byte RIFF header of a file of `samples` samples (at most
// kMostWavSamples).
std::string wavHeader(uint64_t samples, int sample_rate);

// The header of a stream, whose length is not known when it starts: both
// sizes 0xFFFFFFFF, which players read as "up to the end of the stream".
std::string wavStreamHeader(int sample_rate);

// Appends the samples' bytes, little-endian, to `out` in one piece.
void appendWavSamples(std::string& out, std::span<const int16_t> samples);

// The whole file: the RIFF header and the samples, little-endian. Throws
// std::length_error for more than kMostWavSamples (the header could not
// give their size).
std::string wavBytes(std::span<const int16_t> samples, int sample_rate);

// Writes the file; returns "" or a short reason (see writeFileAtomically),
// "too long for a WAV file ..." for more than kMostWavSamples.
std::string writeWav(const std::string& path, std::span<const int16_t> samples, int sample_rate);

}  // namespace bathysim
