// One action of every dive of bathysim.env.DiveVectorEnv (Batch._step_dives),
// each dive's whole part done on the thread that steps its simulator, all
// together on the batch's pool: its keys pressed, its frame_skip steps, its
// score, or, for a dive that starts afresh, its new start and transit; then
// its observation and its figures, written into arrays made beforehand.
// Nothing here touches a Python object: the calling thread holds no GIL.
#ifndef BATHYSIM_PYTHON_DIVE_STEPS_H
#define BATHYSIM_PYTHON_DIVE_STEPS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bathysim/bathysim.h"
#include "dive_scores.h"

namespace dive_scores {

// A dive's figures, one array each (Batch._step_dives' infos).
struct FigureColumns {
  bool *held, *hit_bottom, *settled;
  double *settled_after_s, *held_s, *worst_in_hold_m, *charge_used_kC, *mission_s;
  int64_t* steps;
};

struct DiveSteps {
  bathysim_batch* batch = nullptr;
  DiveScores* scores = nullptr;
  // The keys an action presses (nullptr: none): choices holds one key a
  // dive, or with `counted` a row of presses of every key a dive.
  std::vector<const char*> keys;
  const int64_t* choices = nullptr;
  bool counted = false;
  int64_t frame_skip = 0;
  // A dive that starts afresh: its simulator's options and its transit (nullptr: it acts).
  std::vector<const bathysim_options*> restart;
  std::vector<int64_t> transit;
  // The fields of depth, on_bottom and battery_charge, and those observed with their bounds.
  int tracked[3] = {0, 0, 0};
  std::vector<int> observed;
  const float* low = nullptr;
  const float* high = nullptr;
  // Each dive's room for its steps' columns (kept by the batch from call to call).
  std::vector<std::vector<double>>* rooms = nullptr;

  // What the call gives.
  float* observations = nullptr;
  double* rewards = nullptr;
  bool* terminated = nullptr;
  bool* truncated = nullptr;
  FigureColumns figures{};

  static bathysim_status job(void* context, int i) {
    try {
      return static_cast<DiveSteps*>(context)->one(i);
    } catch (...) {  // (nothing here throws on a dive of the batch; a pool's thread must not)
      return BATHYSIM_ERROR_RUN;
    }
  }

 private:
  static double number(const void* record, int index) {
    const bathysim_field* field = bathysim_field_at(index);
    const char* data = static_cast<const char*>(record) + field->offset;
    if (field->type == BATHYSIM_FLOAT64) {
      double value;
      std::memcpy(&value, data, sizeof value);
      return value;
    }
    if (field->type == BATHYSIM_INT16) {
      int16_t value;
      std::memcpy(&value, data, sizeof value);
      return value;
    }
    float value;
    std::memcpy(&value, data, sizeof value);
    return value;
  }

  // As DiveEnv.reset: the simulator made anew from its start, the side pods
  // full ahead for the transit, all stop handled; the dive scored from there.
  bathysim_status restartOne(int i) {
    bathysim_status status = bathysim_batch_reset(batch, i, restart[static_cast<size_t>(i)]);
    bathysim_sim* const sim = bathysim_batch_sim(batch, i);
    if (status >= 0) status = bathysim_press(sim, "Enter");
    if (status >= 0) status = bathysim_step(sim, transit[static_cast<size_t>(i)]);
    if (status >= 0) status = bathysim_press(sim, "Backspace");
    if (status >= 0) status = bathysim_step(sim, 0);
    if (status < 0) return status;
    const void* record = bathysim_state(sim);
    if (record == nullptr) return BATHYSIM_ERROR_ENDED;
    scores->start(i, number(record, tracked[2]), number(record, tracked[0]), bathysim_steps(sim));
    rewards[i] = 0.0;
    terminated[i] = truncated[i] = false;
    return BATHYSIM_OK;
  }

  bathysim_status pressKeys(bathysim_sim* sim, int i) const {
    const size_t width = keys.size();
    if (!counted) {
      const char* key = keys[static_cast<size_t>(choices[i])];
      return key != nullptr ? bathysim_press(sim, key) : BATHYSIM_OK;
    }
    for (size_t j = 0; j < width; ++j) {
      if (keys[j] == nullptr) continue;
      for (int64_t c = 0; c < choices[static_cast<size_t>(i) * width + j]; ++c) {
        if (const bathysim_status status = bathysim_press(sim, keys[j]); status < 0) return status;
      }
    }
    return BATHYSIM_OK;
  }

  // The action's keys and steps, scored as DiveTask.step does.
  bathysim_status actOne(int i) {
    bathysim_sim* const sim = bathysim_batch_sim(batch, i);
    bathysim_status status = pressKeys(sim, i);
    if (status < 0) return status;
    const size_t steps = static_cast<size_t>(frame_skip);
    std::vector<double>& room = (*rooms)[static_cast<size_t>(i)];
    // The columns as bathysim_run writes them (each in its field's type, no
    // wider than a double), then the rows the scorer reads: (step, field).
    double* const rows = room.data();
    double* const raw = rows + 3 * steps;
    void* columns[3] = {raw, raw + steps, raw + 2 * steps};
    int64_t done = 0;
    // A program that ended before the call runs no more steps (as bathysim_batch_run).
    if (bathysim_ended(sim) == 1 && bathysim_exit_status(sim) == 0) {
      status = BATHYSIM_ENDED;
    } else {
      status = bathysim_run(sim, frame_skip, tracked, 3, columns, &done);
      if (status < 0) return status;
    }
    for (size_t f = 0; f < 3; ++f) {
      const bathysim_field* field = bathysim_field_at(tracked[f]);
      const char* column = static_cast<const char*>(columns[f]);
      for (size_t s = 0; s < steps; ++s) {
        double value = std::numeric_limits<double>::quiet_NaN();
        if (static_cast<int64_t>(s) < done) {
          if (field->type == BATHYSIM_FLOAT64) {
            std::memcpy(&value, column + s * 8, 8);
          } else if (field->type == BATHYSIM_INT16) {
            int16_t held;
            std::memcpy(&held, column + s * 2, 2);
            value = held;
          } else {
            float held;
            std::memcpy(&held, column + s * 4, 4);
            value = static_cast<double>(held);
          }
        }
        rows[s * 3 + f] = value;
      }
    }
    const bool ended = bathysim_ended(sim) == 1;
    scores->stepOne(i, {rows, 3}, {rows + 1, 3}, {rows + 2, 3}, frame_skip, frame_skip, ended, true,
                    rewards[i], terminated[i], truncated[i]);
    return status;
  }

  bathysim_status one(int i) {
    const bathysim_status status = restart[static_cast<size_t>(i)] != nullptr ? restartOne(i) : actOne(i);
    if (status < 0) return status;
    bathysim_sim* const sim = bathysim_batch_sim(batch, i);
    const void* record = bathysim_state(sim);
    if (record == nullptr) return BATHYSIM_ERROR_ENDED;
    // The observation, each field as float32 within its bounds (as Batch.observe).
    const size_t width = observed.size();
    float* row = observations + static_cast<size_t>(i) * width;
    for (size_t f = 0; f < width; ++f) {
      const float value = static_cast<float>(number(record, observed[f]));
      row[f] = std::min(std::max(value, low[f]), high[f]);
    }
    const DiveScores::Figures figure = scores->figuresOf(i);
    figures.held[i] = figure.held;
    figures.hit_bottom[i] = figure.hit_bottom;
    figures.settled[i] = figure.settled;
    figures.settled_after_s[i] = figure.settled_after_s;
    figures.held_s[i] = figure.held_s;
    figures.worst_in_hold_m[i] = figure.worst_in_hold_m;
    figures.charge_used_kC[i] = figure.charge_used_kC;
    figures.mission_s[i] = figure.mission_s;
    figures.steps[i] = bathysim_steps(sim);
    return status;
  }
};

}  // namespace dive_scores

#endif  // BATHYSIM_PYTHON_DIVE_STEPS_H
