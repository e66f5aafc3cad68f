// The dive task's score of many dives at once (DiveScores): bathysim.env's
// DiveTask is one of them, DiveVectorEnv scores all its environments with
// one, straight from the batch's rows (Batch._step_dives). The rules and the
// reasoning behind them are bathysim.env's; every value is computed in
// double in the order the module's docstring writes it, so a dive scored
// here equals the same arithmetic done on Python floats.
#ifndef BATHYSIM_PYTHON_DIVE_SCORES_H
#define BATHYSIM_PYTHON_DIVE_SCORES_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace dive_scores {

namespace py = pybind11;

// The task's constants, from bathysim.env.
struct Task {
  double target, tolerance;
  int64_t hold_steps, max_steps;
  double success_bonus, bottom_penalty, charge_weight, step_seconds;
};

// x rounded to 3 decimals as Python's round(x, 3) does: the decimal nearest
// the exact binary value (ties to even), read back as the nearest double.
inline double roundTo3(double x) {
  if (!(std::fabs(x) < 1e15)) return x;  // no decimals to round (or not a number)
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", x);
  return std::strtod(text, nullptr);
}

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// One tracked field's values of a dive's steps: at[s * stride].
struct Column {
  const double* at;
  size_t stride;
  double operator[](py::ssize_t s) const { return at[static_cast<size_t>(s) * stride]; }
};
using Flags = py::array_t<bool, py::array::c_style | py::array::forcecast>;

class DiveScores {
 public:
  DiveScores(int n, double target, double tolerance, int64_t hold_steps, int64_t max_steps,
             double success_bonus, double bottom_penalty, double charge_weight, double step_seconds)
      : task_{target,        tolerance,      hold_steps,    max_steps,
              success_bonus, bottom_penalty, charge_weight, step_seconds},
        n_(n),
        first_step_(n),
        steps_(n),
        held_(n),
        hold_began_(n),
        start_charge_(n),
        charge_(n),
        depth_(n),
        worst_(n),
        hit_bottom_(n),
        success_(n) {
    if (n <= 0) throw std::invalid_argument("no dives to score");
    if (hold_steps <= 0 || max_steps <= 0)
      throw std::invalid_argument("hold_steps and max_steps must be positive");
    for (int i = 0; i < n; ++i) start(i, 0.0, 0.0, 0);
  }

  // Dive i is scored from now: the state's charge and depth, its step count.
  void start(int i, double charge, double depth, int64_t steps) {
    const py::ssize_t at = index(i);
    first_step_.mutable_at(at) = steps;
    steps_.mutable_at(at) = steps;
    start_charge_.mutable_at(at) = charge;
    charge_.mutable_at(at) = charge;
    depth_.mutable_at(at) = depth;
    held_.mutable_at(at) = 0;
    hold_began_.mutable_at(at) = -1;
    worst_.mutable_at(at) = 0.0;
    hit_bottom_.mutable_at(at) = false;
    success_.mutable_at(at) = false;
  }

  bool over(int i) const {
    const py::ssize_t at = index(i);
    return success_.at(at) || hit_bottom_.at(at) ||
           steps_.at(at) - first_step_.at(at) >= task_.max_steps;
  }

  // Φ of dive i's present state (bathysim.env's docstring).
  double potential(int i) const {
    const py::ssize_t at = index(i);
    const double hold = static_cast<double>(std::min(held_.at(at), task_.hold_steps)) /
                        static_cast<double>(task_.hold_steps);
    const double scale = std::max(task_.target, 1.0);
    const double depth = -std::min(std::fabs(depth_.at(at) - task_.target), scale) / scale;
    const double start = start_charge_.at(at);
    const double spent = std::min(std::max(start - charge_.at(at), 0.0), std::max(start, 1.0));
    const double charge = -task_.charge_weight * spent / std::max(start, 1.0);
    return hold + depth + charge;
  }

  // Takes the columns (n, k) of depth, on_bottom and battery_charge of the
  // steps just run (a row ends at its first NaN depth: the steps a
  // simulator did not run) for every dive `active` marks (None: all).
  // Returns (rewards, terminated, truncated), each (n,): terminated on the
  // hold, the bottom, a simulator that ran fewer than `frame_skip` steps or
  // whose program `ended`; truncated once the task's steps are over.
  py::tuple step(const Doubles& depth, const Doubles& on_bottom, const Doubles& charge,
                 int64_t frame_skip, const Flags& ended, const py::object& active) {
    const py::ssize_t k = columnsOf(depth, on_bottom, charge);
    if (ended.ndim() != 1 || ended.shape(0) != n_)
      throw std::invalid_argument("ended: one flag a dive");
    Flags going;
    if (!active.is_none()) {
      going = active.cast<Flags>();
      if (going.ndim() != 1 || going.shape(0) != n_)
        throw std::invalid_argument("active: one flag a dive");
    }
    py::array_t<double> rewards(n_);
    py::array_t<bool> terminated(n_), truncated(n_);
    for (int i = 0; i < n_; ++i) {
      const size_t row = static_cast<size_t>(i) * static_cast<size_t>(k);
      const bool scored = active.is_none() || going.at(i);
      stepOne(i, {depth.data() + row, 1}, {on_bottom.data() + row, 1}, {charge.data() + row, 1}, k,
              frame_skip, ended.at(i), scored, rewards.mutable_data()[i],
              terminated.mutable_data()[i], truncated.mutable_data()[i]);
    }
    return py::make_tuple(rewards, terminated, truncated);
  }

  // One action's steps of dive i (k steps, the first NaN depth ending
  // them): its reward, whether it terminated the episode or truncated it;
  // a dive not `scored` (one about to start afresh) gets 0 and neither.
  void stepOne(int i, Column depth, Column on_bottom, Column charge, py::ssize_t k,
               int64_t frame_skip, bool ended, bool scored, double& reward_out, bool& terminated,
               bool& truncated) {
    reward_out = 0.0;
    terminated = truncated = false;
    if (!scored) return;
    py::ssize_t rows = 0;
    while (rows < k && !std::isnan(depth[rows])) ++rows;
    const double before = potential(i);
    const int64_t steps = steps_.at(i);
    update(i, depth, on_bottom, charge, rows);
    double reward =
        potential(i) - before -
        static_cast<double>(steps_.at(i) - steps) / static_cast<double>(task_.max_steps);
    if (hit_bottom_.at(i)) {
      reward -= task_.bottom_penalty;
    } else if (success_.at(i)) {
      reward += task_.success_bonus;
    }
    reward_out = reward;
    terminated = success_.at(i) || hit_bottom_.at(i) || rows < frame_skip || ended;
    truncated = !terminated && over(i);
  }

  // Takes the columns as step() does, for every dive, without a reward:
  // the number of steps each spent within the tolerance.
  py::array_t<int64_t> update(const Doubles& depth, const Doubles& on_bottom,
                              const Doubles& charge) {
    const py::ssize_t k = columnsOf(depth, on_bottom, charge);
    py::array_t<int64_t> within(n_);
    for (int i = 0; i < n_; ++i) {
      const size_t row = static_cast<size_t>(i) * static_cast<size_t>(k);
      const Column d{depth.data() + row, 1};
      py::ssize_t rows = 0;
      while (rows < k && !std::isnan(d[rows])) ++rows;
      within.mutable_at(i) =
          update(i, d, {on_bottom.data() + row, 1}, {charge.data() + row, 1}, rows);
    }
    return within;
  }

  // A dive's figures (DiveTask.score()'s), in the order they are listed.
  struct Figures {
    bool held, hit_bottom, settled;
    double settled_after_s, held_s, worst_in_hold_m, charge_used_kC, mission_s;
  };

  Figures figuresOf(int i) const {
    const py::ssize_t at = index(i);
    const double seconds = task_.step_seconds;
    const bool settled = hold_began_.at(at) >= 0;
    return {success_.at(at),
            hit_bottom_.at(at),
            settled,
            settled ? static_cast<double>(hold_began_.at(at) - first_step_.at(at)) * seconds
                    : std::nan(""),
            static_cast<double>(held_.at(at)) * seconds,
            roundTo3(worst_.at(at)),
            roundTo3((start_charge_.at(at) - charge_.at(at)) / 1000.0),
            static_cast<double>(steps_.at(at) - first_step_.at(at)) * seconds};
  }

  // Dive i's figures with Python's types (settled_after_s None before it settles).
  py::dict score(int i) const {
    const Figures f = figuresOf(i);
    py::dict out;
    out["held"] = py::bool_(f.held);
    out["hit_bottom"] = py::bool_(f.hit_bottom);
    out["settled_after_s"] =
        f.settled ? py::object(py::float_(f.settled_after_s)) : py::object(py::none());
    out["held_s"] = f.held_s;
    out["worst_in_hold_m"] = f.worst_in_hold_m;
    out["charge_used_kC"] = f.charge_used_kC;
    out["mission_s"] = f.mission_s;
    return out;
  }

  int size() const { return n_; }
  const py::array_t<int64_t>& firstStep() const { return first_step_; }
  const py::array_t<int64_t>& steps() const { return steps_; }
  const py::array_t<int64_t>& held() const { return held_; }
  const py::array_t<int64_t>& holdBegan() const { return hold_began_; }
  const py::array_t<double>& startCharge() const { return start_charge_; }
  const py::array_t<double>& charge() const { return charge_; }
  const py::array_t<double>& depth() const { return depth_; }
  const py::array_t<double>& worstInHold() const { return worst_; }
  const py::array_t<bool>& hitBottom() const { return hit_bottom_; }
  const py::array_t<bool>& success() const { return success_; }

 private:
  py::ssize_t index(int i) const {
    if (i < 0 || i >= n_) throw std::out_of_range("no dive " + std::to_string(i));
    return i;
  }

  py::ssize_t columnsOf(const Doubles& depth, const Doubles& on_bottom,
                        const Doubles& charge) const {
    for (const Doubles* column : {&depth, &on_bottom, &charge}) {
      if (column->ndim() != 2 || column->shape(0) != n_ || column->shape(1) != depth.shape(1)) {
        throw std::invalid_argument("columns: one row a dive, all of one length");
      }
    }
    return depth.shape(1);
  }

  // Scores `rows` steps of dive i, as many as its task takes; the steps within the tolerance.
  int64_t update(int i, Column depth, Column on_bottom, Column charge, py::ssize_t rows) {
    int64_t within = 0;
    for (py::ssize_t s = 0; s < rows && !over(i); ++s) {
      steps_.mutable_at(i) += 1;
      charge_.mutable_at(i) = charge[s];
      depth_.mutable_at(i) = depth[s];
      const double off = std::fabs(depth[s] - task_.target);
      if (on_bottom[s] > 0) {
        hit_bottom_.mutable_at(i) = true;
        held_.mutable_at(i) = 0;
        continue;
      }
      if (off <= task_.tolerance) {
        ++within;
        if (held_.at(i) == 0) {
          hold_began_.mutable_at(i) = steps_.at(i);
          worst_.mutable_at(i) = 0.0;
        }
        held_.mutable_at(i) += 1;
        worst_.mutable_at(i) = std::max(worst_.at(i), off);
        success_.mutable_at(i) = held_.at(i) >= task_.hold_steps;
      } else {
        held_.mutable_at(i) = 0;
      }
    }
    return within;
  }

  Task task_;
  int n_;
  // Each dive's state, in arrays Python reads without a copy.
  py::array_t<int64_t> first_step_, steps_, held_, hold_began_;
  py::array_t<double> start_charge_, charge_, depth_, worst_;
  py::array_t<bool> hit_bottom_, success_;
};

}  // namespace dive_scores

#endif  // BATHYSIM_PYTHON_DIVE_SCORES_H
