// bathysim._DiveScores: the dive task's score of many dives (dive_scores.h).
#include "dive_scores.h"

namespace py = pybind11;
using dive_scores::DiveScores;
using dive_scores::Doubles;

// Exposes the per-dive scorer to Python as one object holding the state of n dives. Construction
// starts every dive at zero; start() resets one dive, step() or update() then feeds it rows, and
// score() reads its figures. A dive that is over takes no more rows until start() is called again.
void bindDiveScores(py::module_& m) {
  // Names attach to constructor arguments by position, so swapping two of the same type, such as
  // hold_steps and max_steps, would still compile. The overload_cast picks the public whole-batch
  // update() over the private per-dive one. The array properties hand out the scorer's own arrays,
  // so one fetched earlier changes with later steps; copy it to keep a snapshot.
  py::class_<DiveScores>(
      m, "_DiveScores",
      "The dive task's score of n dives (bathysim.env's DiveTask, DiveVectorEnv).")
      .def(py::init<int, double, double, int64_t, int64_t, double, double, double, double>(),
           py::arg("n"), py::arg("target"), py::arg("tolerance"), py::arg("hold_steps"),
           py::arg("max_steps"), py::arg("success_bonus"), py::arg("bottom_penalty"),
           py::arg("charge_weight"), py::arg("step_seconds"))
      .def("__len__", &DiveScores::size)
      .def("start", &DiveScores::start, py::arg("i"), py::arg("charge"), py::arg("depth"),
           py::arg("steps"))
      .def("over", &DiveScores::over, py::arg("i"))
      .def("potential", &DiveScores::potential, py::arg("i"))
      .def("step", &DiveScores::step, py::arg("depth"), py::arg("on_bottom"), py::arg("charge"),
           py::arg("frame_skip"), py::arg("ended"), py::arg("active") = py::none())
      .def("update",
           py::overload_cast<const Doubles&, const Doubles&, const Doubles&>(&DiveScores::update),
           py::arg("depth"), py::arg("on_bottom"), py::arg("charge"))
      .def("score", &DiveScores::score, py::arg("i"))
      .def_property_readonly("first_step", &DiveScores::firstStep)
      .def_property_readonly("steps", &DiveScores::steps)
      .def_property_readonly("held", &DiveScores::held)
      .def_property_readonly("hold_began", &DiveScores::holdBegan)
      .def_property_readonly("start_charge", &DiveScores::startCharge)
      .def_property_readonly("charge", &DiveScores::charge)
      .def_property_readonly("depth", &DiveScores::depth)
      .def_property_readonly("worst_in_hold", &DiveScores::worstInHold)
      .def_property_readonly("hit_bottom", &DiveScores::hitBottom)
      .def_property_readonly("success", &DiveScores::success);
}
