// The sound's format: one channel of 16-bit samples at a rate that divides a
// step's quarter second evenly, so that every step has the same number.
#pragma once

namespace bathysim {

inline constexpr int kSampleRate = 16000;
inline constexpr int kStepSamples = kSampleRate / 4;  // 0.25 s of mission time
inline constexpr double kSampleSeconds = 1.0 / kSampleRate;

}  // namespace bathysim
