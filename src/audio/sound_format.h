// The sound's format: one channel of 16-bit samples at a rate that divides a
// step's quarter second evenly, so that every step has the same number.
#pragma once

namespace bathysim {

inline constexpr int kSampleRate = 16000;
inline constexpr int kStepSamples = kSampleRate / 4;  // 0.25 s of mission time
inline constexpr double kSampleSeconds = 1.0 / kSampleRate;

// A step's sound should start as the step ends: more than this much sound
// (16 ms) still queued from the steps before, and the output has fallen
// behind the steps and what is left of the old sound goes. The window and
// the page (web/page/sound.js) keep to it.
inline constexpr int kMostQueuedAhead = 256;

}  // namespace bathysim
