// WAV files of 16-bit PCM samples, one channel: the bytes of a whole file,
// and its writing, atomically like every other file the programs write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bathysim {

// The whole file: the RIFF header and the samples, little-endian.
std::string wavBytes(std::span<const int16_t> samples, int sample_rate);

// Writes the file; returns "" or a short reason (see writeFileAtomically).
std::string writeWav(const std::string& path, std::span<const int16_t> samples, int sample_rate);

}  // namespace bathysim
