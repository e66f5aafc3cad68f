// The Python module's native part (bathysim._bathysim) on the C API: Sim,
// its live state view, frames over the simulator's own memory, columns
// from many steps run in C++, and bathysim.Error for every failure.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bathysim/bathysim.h"
#include "dive_scores.h"
#include "dive_steps.h"

namespace py = pybind11;

void bindDiveScores(py::module_& m);  // dive_scores.cpp

namespace {

PyObject* error_type = nullptr;

[[noreturn]] void raise(bathysim_status status, const std::string& message) {
  py::object error = py::reinterpret_borrow<py::object>(error_type)(message);
  error.attr("status") = bathysim_status_name(status);
  PyErr_SetObject(error_type, error.ptr());
  throw py::error_already_set();
}

void check(bathysim_status status) {
  if (status < 0) raise(status, bathysim_last_error());
}

const char* statusWord(bathysim_status status) {
  switch (status) {
    case BATHYSIM_WAITING: return "waiting";
    case BATHYSIM_ENDED: return "ended";
    default: return "ok";
  }
}

// The same word as one Python string made once: Sim.step() returns it every
// call, in a controller's loop of single steps.
PyObject* statusWordObject(bathysim_status status) {
  static PyObject* const words[] = {PyUnicode_InternFromString("ok"), PyUnicode_InternFromString("waiting"),
                                    PyUnicode_InternFromString("ended")};
  PyObject* word = words[status == BATHYSIM_WAITING ? 1 : status == BATHYSIM_ENDED ? 2 : 0];
  Py_INCREF(word);
  return word;
}

// The C++ object of a bound class's Python instance of exactly that type,
// without pybind11's lookup of the type by its C++ name (a hash table
// search each call); nullptr for anything else (a subclass, an instance
// whose __init__ did not run), which the caller hands to a cast.
template <typename T>
T* exactInstance(PyObject* self, PyTypeObject* type) {
  if (type == nullptr || Py_TYPE(self) != type) return nullptr;
  return static_cast<T*>(reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder().value_ptr());
}
PyTypeObject* sim_type = nullptr;
PyTypeObject* state_type = nullptr;
// {field name: index}, made once: a str key's lookup reuses its cached hash.
PyObject* field_indices = nullptr;

py::dtype dtypeOf(bathysim_type type) {
  switch (type) {
    case BATHYSIM_FLOAT32: return py::dtype::of<float>();
    case BATHYSIM_FLOAT64: return py::dtype::of<double>();
    case BATHYSIM_INT16: return py::dtype::of<int16_t>();
    default: return py::dtype("O");
  }
}

const char* typeName(bathysim_type type) {
  switch (type) {
    case BATHYSIM_FLOAT32: return "float32";
    case BATHYSIM_FLOAT64: return "float64";
    case BATHYSIM_INT16: return "int16";
    default: return "str";
  }
}

std::vector<py::ssize_t> shapeOf(const bathysim_field& field) {
  if (field.count == 1) return {};
  if (field.columns > 1) return {field.count / field.columns, field.columns};
  return {field.count};
}

// A Python string as the C API's C string: one holding a NUL would be cut
// short there (a key "Esc\0x" pressed as Esc, a path cut at the NUL).
const char* cString(const std::string& text, const char* what) {
  if (text.find('\0') != std::string::npos) {
    raise(BATHYSIM_ERROR_ARGUMENT, std::string(what) + " holds a NUL character");
  }
  return text.c_str();
}

const char* cString(const std::optional<std::string>& text, const char* what) {
  return text ? cString(*text, what) : nullptr;
}

// A count of steps as the C API takes it: a Python int of any size is
// checked here, so that a count out of range is a bathysim.Error.
int64_t stepCount(const py::object& value, const char* what) {
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
    raise(BATHYSIM_ERROR_ARGUMENT, std::string(what) + " must be an int, not " +
                                       std::string(py::str(py::type::of(value).attr("__name__"))));
  }
  int overflow = 0;
  const long long count = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0) raise(BATHYSIM_ERROR_ARGUMENT, std::string(what) + " out of range (at most 2**63 - 1)");
  if (count < 0) raise(BATHYSIM_ERROR_ARGUMENT, "a negative number of steps");
  return count;
}

// Steps run in blocks this long with the GIL released; between two blocks
// a signal that came (Ctrl+C) is handled, well within a tenth of a second.
constexpr int64_t kStepBlock = 256;

// Raises what a signal handler raised (KeyboardInterrupt) between blocks.
void checkSignals() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// A trace or recording that failed during a block: the run goes on (the
// file is stopped), the later blocks run, and the call raises at its end.
class OutputFailure {
 public:
  // The block's status, or OK when it only says that an output failed.
  bathysim_status take(bathysim_sim* sim, bathysim_status status) {
    if (status != BATHYSIM_ERROR_FILE || bathysim_ended(sim) == 1) return status;
    if (message_.empty()) message_ = bathysim_last_error();
    return BATHYSIM_OK;
  }
  void raiseIfAny() const {
    if (!message_.empty()) raise(BATHYSIM_ERROR_FILE, message_);
  }

 private:
  std::string message_;
};

// A scenario made in code (bathysim.Scenario) as the C API's.
struct NativeScenario {
  bathysim_scenario* scenario = nullptr;
  NativeScenario() { check(bathysim_scenario_create(&scenario)); }
  ~NativeScenario() { bathysim_scenario_destroy(scenario); }
  NativeScenario(const NativeScenario&) = delete;
  NativeScenario& operator=(const NativeScenario&) = delete;
};

// Fills `native` from a list of the number items, in item order, and the
// seafloor's name.
void fillScenario(NativeScenario& native, const std::vector<double>& values, const std::string& seafloor) {
  int next = 0;
  for (int i = 0; i < bathysim_scenario_item_count(); ++i) {
    if (bathysim_scenario_item_at(i)->type == BATHYSIM_STRING) continue;
    if (static_cast<size_t>(next) >= values.size()) raise(BATHYSIM_ERROR_ARGUMENT, "too few scenario items");
    check(bathysim_scenario_set(native.scenario, i, static_cast<float>(values[static_cast<size_t>(next++)])));
  }
  if (static_cast<size_t>(next) != values.size()) raise(BATHYSIM_ERROR_ARGUMENT, "too many scenario items");
  check(bathysim_scenario_set_seafloor(native.scenario, cString(seafloor, "the seafloor name")));
}

// (number items in item order, the seafloor's name, the reader's warning).
py::tuple scenarioItems(const bathysim_scenario* scenario) {
  py::list values;
  for (int i = 0; i < bathysim_scenario_item_count(); ++i) {
    if (bathysim_scenario_item_at(i)->type == BATHYSIM_STRING) continue;
    float value = 0;
    check(bathysim_scenario_get(scenario, i, &value));
    values.append(py::float_(value));
  }
  return py::make_tuple(values, std::string(bathysim_scenario_seafloor(scenario)),
                        std::string(bathysim_scenario_warning(scenario)));
}

// The items of a scenario just read (the status of reading it), which is then freed.
py::tuple takeItems(bathysim_status status, bathysim_scenario* read) {
  const std::unique_ptr<bathysim_scenario, void (*)(bathysim_scenario*)> scenario(read, bathysim_scenario_destroy);
  check(status);
  return scenarioItems(scenario.get());
}

py::tuple readScenario(const std::string& path) {
  bathysim_scenario* scenario = nullptr;
  const bathysim_status status = bathysim_scenario_read(cString(path, "the path"), &scenario);
  return takeItems(status, scenario);
}

py::tuple loadScenario(const std::string& name, const std::optional<std::string>& data_dir) {
  bathysim_scenario* scenario = nullptr;
  const bathysim_status status =
      bathysim_scenario_load(cString(data_dir, "the data folder"), cString(name, "the name"), &scenario);
  return takeItems(status, scenario);
}

std::string scenarioText(const std::vector<double>& values, const std::string& seafloor) {
  NativeScenario native;
  fillScenario(native, values, seafloor);
  const char* text = bathysim_scenario_text(native.scenario);
  if (text == nullptr) raise(BATHYSIM_ERROR_RUN, bathysim_last_error());
  return text;
}

void writeScenario(const std::vector<double>& values, const std::string& seafloor, const std::string& path) {
  NativeScenario native;
  fillScenario(native, values, seafloor);
  check(bathysim_scenario_write(native.scenario, cString(path, "the path")));
}

py::list scenarioItemList() {
  py::list items;
  for (int i = 0; i < bathysim_scenario_item_count(); ++i) {
    const bathysim_scenario_item* item = bathysim_scenario_item_at(i);
    items.append(py::make_tuple(item->name, item->line, item->contact, item->type == BATHYSIM_STRING));
  }
  return items;
}

std::string typeNameOf(const py::handle& value) { return py::str(py::type::of(value).attr("__name__")); }

// An argument that must be text, as the module's own check: a bathysim.Error
// rather than pybind11's TypeError. A path may be any os.PathLike.
std::string textArgument(const py::object& value, const char* what, bool path = false) {
  if (path && !py::isinstance<py::str>(value) && py::hasattr(value, "__fspath__")) {
    return textArgument(py::module_::import("os").attr("fspath")(value), what);
  }
  if (!py::isinstance<py::str>(value)) {
    raise(BATHYSIM_ERROR_ARGUMENT, std::string(what) + " must be a str, not " + typeNameOf(value));
  }
  return value.cast<std::string>();
}

std::optional<std::string> optionalPath(const py::object& value, const char* what) {
  if (value.is_none()) return std::nullopt;
  return textArgument(value, what, true);
}

// A list of field names (a lone str is refused: it is no list of names).
std::vector<std::string> fieldNameList(const py::object& value) {
  if (py::isinstance<py::str>(value) || !py::isinstance<py::iterable>(value)) {
    raise(BATHYSIM_ERROR_ARGUMENT, "fields must be a list of field names, not " + typeNameOf(value));
  }
  std::vector<std::string> names;
  for (const py::handle item : value) names.push_back(textArgument(py::reinterpret_borrow<py::object>(item), "a field name"));
  return names;
}

int fieldIndex(const std::string& name) {
  const int index = bathysim_field_index(cString(name, "the field name"));
  if (index < 0) raise(BATHYSIM_ERROR_FIELD, bathysim_last_error());
  return index;
}

// The scenario of a simulator: a name typed at the prompt, or a
// bathysim.Scenario made in code (its items, its seafloor and the name it
// is typed as); it lives as long as the options it is put into.
struct ScenarioOption {
  std::optional<std::string> name;
  std::optional<NativeScenario> made;

  explicit ScenarioOption(const py::object& scenario) {
    if (py::isinstance<py::str>(scenario)) {
      name = scenario.cast<std::string>();
    } else if (!scenario.is_none()) {
      if (!py::hasattr(scenario, "_items") || !py::hasattr(scenario, "name")) {
        raise(BATHYSIM_ERROR_ARGUMENT, "scenario: a name or a bathysim.Scenario, not " +
                                           std::string(py::str(py::type::of(scenario).attr("__name__"))));
      }
      name = scenario.attr("name").cast<std::string>();
      if (name->size() > 8) raise(BATHYSIM_ERROR_ARGUMENT, *name + ": name too long: 8 characters at most");
      made.emplace();
      py::tuple items = scenario.attr("_items")();
      fillScenario(*made, items[0].cast<std::vector<double>>(), items[1].cast<std::string>());
    }
  }

  void into(bathysim_options& options) const {
    options.scenario = cString(name, "the scenario");
    options.scenario_data = made ? made->scenario : nullptr;
  }
};

// A snapshot of a Sim, owned by Python.
class Snapshot {
 public:
  explicit Snapshot(struct bathysim_snapshot* taken) : taken_(taken) {}
  ~Snapshot() { bathysim_snapshot_free(taken_); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  const struct bathysim_snapshot* handle() const { return taken_; }

 private:
  struct bathysim_snapshot* taken_;
};

// Marks a simulator or batch as in a call for the call's length; a call
// while another thread is in one raises bathysim.Error.
class BusyGuard {
 public:
  BusyGuard(bool& busy, const char* what) : busy_(busy) {
    if (busy_) raise(BATHYSIM_ERROR_STATE, std::string(what) + " is busy: another thread is in one of its calls");
    busy_ = true;
  }
  ~BusyGuard() { busy_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& busy_;
};

class Sim {
 public:
  // Held by every call that works on the run. The calls that release the
  // GIL let another thread in meanwhile: the run is the calling thread's
  // alone then, so that thread gets an Error instead of a torn key queue or
  // state.
  class Busy : public BusyGuard {
   public:
    explicit Busy(Sim& sim) : BusyGuard(sim.busy_, "the simulator") {}
  };

  Sim(const py::object& scenario, const py::object& data_dir_given, const py::object& trace_given,
      const py::object& record_given, const py::object& replay_given, const py::object& keys_given) {
    const std::optional<std::string> data_dir = optionalPath(data_dir_given, "data_dir");
    const std::optional<std::string> trace = optionalPath(trace_given, "trace");
    const std::optional<std::string> record = optionalPath(record_given, "record");
    const std::optional<std::string> replay = optionalPath(replay_given, "replay");
    const std::optional<std::string> keys = optionalPath(keys_given, "keys");
    bathysim_options options;
    bathysim_options_init(&options);
    const ScenarioOption chosen(scenario);
    chosen.into(options);
    options.data_dir = cString(data_dir, "the data folder");
    options.trace_file = cString(trace, "the trace file");
    options.record_file = cString(record, "the recording");
    options.replay_file = cString(replay, "the recording to play");
    options.keys_file = cString(keys, "the key script");
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_create(&options, &sim_);
    }
    check(status);
  }
  ~Sim() { bathysim_destroy(sim_); }
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  bathysim_sim* handle() const { return sim_; }
  // Whether a call that let the GIL go is working on the run.
  bool busy() const { return busy_; }

  void press(const py::object& given) {
    const std::string key = textArgument(given, "the key");
    Busy busy(*this);
    check(bathysim_press(sim_, cString(key, "the key")));
  }

  py::object step(const py::object& count) {
    const int64_t steps = stepCount(count, "the number of steps");
    Busy busy(*this);
    int64_t left = steps;
    bathysim_status status = BATHYSIM_OK;
    OutputFailure output;
    do {
      const int64_t block = std::min(left, kStepBlock);
      {
        py::gil_scoped_release unlocked;
        status = bathysim_step(sim_, block);
      }
      status = output.take(sim_, status);
      check(status);
      if (status != BATHYSIM_OK) break;
      left -= block;
      if (left > 0) checkSignals();
    } while (left > 0);
    output.raiseIfAny();
    return py::reinterpret_steal<py::object>(statusWordObject(status));
  }

  py::dict run(const py::object& count, const py::object& given_names) {
    const int64_t steps = stepCount(count, "the number of steps");
    const std::vector<std::string> names = fieldNameList(given_names);
    std::vector<int> fields;
    std::vector<py::array> arrays;
    std::vector<void*> columns;
    std::vector<size_t> row_bytes;
    for (const std::string& name : names) {
      const int index = fieldIndex(name);
      const bathysim_field* field = bathysim_field_at(index);
      if (field->type == BATHYSIM_STRING) raise(BATHYSIM_ERROR_FIELD, name + " is a string, not a number");
      std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(steps)};
      for (py::ssize_t extent : shapeOf(*field)) shape.push_back(extent);
      try {
        arrays.emplace_back(dtypeOf(field->type), shape);
      } catch (const py::error_already_set& error) {
        // numpy's own refusal (too big, out of memory) as the module's.
        raise(BATHYSIM_ERROR_ARGUMENT, std::to_string(steps) + " steps of " + name + ": " + error.what());
      }
      fields.push_back(index);
      columns.push_back(arrays.back().mutable_data());
      row_bytes.push_back(static_cast<size_t>(arrays.back().itemsize()) *
                          static_cast<size_t>(field->count));
    }
    Busy busy(*this);
    int64_t rows = 0;
    bathysim_status status = BATHYSIM_OK;
    OutputFailure output;
    std::vector<void*> at(columns.size());
    do {
      const int64_t block = std::min(steps - rows, kStepBlock);
      for (size_t i = 0; i < columns.size(); ++i) {
        at[i] = static_cast<char*>(columns[i]) + static_cast<size_t>(rows) * row_bytes[i];
      }
      int64_t done = 0;
      {
        py::gil_scoped_release unlocked;
        status = bathysim_run(sim_, block, fields.data(), static_cast<int>(fields.size()), at.data(), &done);
      }
      rows += done;
      status = output.take(sim_, status);
      check(status);
      if (status != BATHYSIM_OK) break;
      if (rows < steps) checkSignals();
    } while (rows < steps);
    output.raiseIfAny();
    py::dict out;
    for (size_t i = 0; i < names.size(); ++i) {
      out[py::str(names[i])] = rows == steps ? arrays[i] : arrays[i][py::slice(0, rows, 1)];
    }
    return out;
  }

  void close() {
    Busy busy(*this);
    check(bathysim_close(sim_));
  }

  std::unique_ptr<Snapshot> snapshot() {
    Busy busy(*this);
    struct bathysim_snapshot* taken = nullptr;
    check(bathysim_snapshot(sim_, &taken));
    return std::make_unique<Snapshot>(taken);
  }

  void restore(const Snapshot& snapshot) {
    Busy busy(*this);
    check(bathysim_restore(sim_, snapshot.handle()));
  }

  void save(const py::object& given) {
    const std::string name = textArgument(given, "the name");
    Busy busy(*this);
    const char* c_name = cString(name, "the name");
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_save(sim_, c_name);
    }
    check(status);
  }

  const uint8_t* frameData() const {
    const uint8_t* frame = bathysim_frame(sim_);
    if (frame == nullptr) raise(BATHYSIM_ERROR_ENDED, "no frame: the run failed");
    return frame;
  }

  py::str text() {
    Busy busy(*this);
    const char* text = bathysim_text(sim_);
    if (text == nullptr) raise(BATHYSIM_ERROR_ENDED, "no text: the run failed");
    return py::str(text);
  }

  py::object value(py::object self, int index) {
    Busy busy(*this);
    const bathysim_field* field = bathysim_field_at(index);
    if (field->type == BATHYSIM_STRING) {
      const char* text = nullptr;
      check(bathysim_field_string(sim_, index, &text));
      return py::reinterpret_steal<py::object>(
          PyUnicode_Decode(text, static_cast<py::ssize_t>(std::strlen(text)), "cp437", "replace"));
    }
    const void* data = bathysim_field_data(sim_, index);
    if (data == nullptr) raise(BATHYSIM_ERROR_ENDED, "no state: the run failed");
    if (field->count == 1) {
      switch (field->type) {
        case BATHYSIM_FLOAT32: return py::float_(*static_cast<const float*>(data));
        case BATHYSIM_FLOAT64: return py::float_(*static_cast<const double*>(data));
        default: return py::int_(*static_cast<const int16_t*>(data));
      }
    }
    // An array: a read-only view of the live record.
    py::array view(dtypeOf(field->type), shapeOf(*field), data, self);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
  }

 private:
  bathysim_sim* sim_ = nullptr;
  bool busy_ = false;
};

// sim.state: every field of the live record by its trace name.
struct State {
  py::object owner;
  Sim* simulator;  // owner's, kept alive by it
  Sim& sim() const { return *simulator; }
};

// state[name], read many times a step by a controller: a number field goes
// straight from the record to a Python number, without the method lookup
// and argument conversion of a bound method. Anything else (another key, a
// string or array field, a failed run, a busy simulator) takes the bound
// __getitem__, with its messages.
PyObject* stateItem(PyObject* self, PyObject* key) {
  PyObject* found = PyUnicode_Check(key) ? PyDict_GetItemWithError(field_indices, key) : nullptr;
  if (found == nullptr && PyErr_Occurred()) return nullptr;
  if (found != nullptr) {
    const State* state = exactInstance<State>(self, state_type);
    if (state == nullptr) {
      try {
        state = &py::handle(self).cast<const State&>();
      } catch (...) {
      }
    }
    const int index = static_cast<int>(PyLong_AsLong(found));
    if (state != nullptr && !state->sim().busy()) {
      const bathysim_field* field = bathysim_field_at(index);
      const void* data = bathysim_field_data(state->sim().handle(), index);
      if (data != nullptr && field->count == 1) {
        switch (field->type) {
          case BATHYSIM_FLOAT32: return PyFloat_FromDouble(*static_cast<const float*>(data));
          case BATHYSIM_FLOAT64: return PyFloat_FromDouble(*static_cast<const double*>(data));
          case BATHYSIM_INT16: return PyLong_FromLong(*static_cast<const int16_t*>(data));
          default: break;
        }
      }
    }
  }
  PyObject* bound = PyObject_GetAttrString(self, "__getitem__");
  if (bound == nullptr) return nullptr;
  PyObject* value = PyObject_CallOneArg(bound, key);
  Py_DECREF(bound);
  return value;
}

py::array frameView(py::object self) {
  Sim& sim = self.cast<Sim&>();
  py::array view(py::dtype::of<uint8_t>(), std::vector<py::ssize_t>{BATHYSIM_FRAME_HEIGHT, BATHYSIM_FRAME_WIDTH},
                 sim.frameData(), self);
  py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return view;
}

py::array_t<uint8_t> rgbFrame(const Sim& sim) {
  py::array_t<uint8_t> out({BATHYSIM_FRAME_HEIGHT, BATHYSIM_FRAME_WIDTH, 3});
  const uint8_t* frame = sim.frameData();
  const uint32_t* palette = bathysim_palette();
  uint8_t* rgb = out.mutable_data();
  for (int i = 0; i < BATHYSIM_FRAME_WIDTH * BATHYSIM_FRAME_HEIGHT; ++i) {
    const uint32_t colour = palette[frame[i] & 15];
    rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(colour);
  }
  return out;
}

py::list fieldNames() {
  py::list names;
  for (int i = 0; i < bathysim_field_count(); ++i) names.append(bathysim_field_at(i)->name);
  return names;
}

py::list fieldList() {
  py::object make = py::module_::import("bathysim._field").attr("Field");
  py::list fields;
  for (int i = 0; i < bathysim_field_count(); ++i) {
    const bathysim_field* field = bathysim_field_at(i);
    py::tuple shape = py::cast(shapeOf(*field));
    fields.append(make(field->name, typeName(field->type), shape, field->unit, field->meaning));
  }
  return fields;
}


// ---- The batch: many simulators stepped together in one call ----

// bathysim.Batch over bathysim_batch_*: keys for one simulator, steps and
// columns for all, each run or step one call with the GIL released, and
// Ctrl+C honoured while it goes on.
class Batch {
 public:
  // A call while another thread is in one of the batch's calls raises (as Sim's).
  class Busy : public BusyGuard {
   public:
    explicit Busy(Batch& batch) : BusyGuard(batch.busy_, "the batch") {}
  };

  Batch(int count, const py::object& scenario, const py::object& data_dir_given, const py::object& threads_given,
        const py::object& keys_given) {
    if (count <= 0) raise(BATHYSIM_ERROR_ARGUMENT, "a batch of " + std::to_string(count) + " simulators");
    data_dir_ = optionalPath(data_dir_given, "data_dir");
    keys_ = optionalPath(keys_given, "keys");
    const int threads = threads_given.is_none() ? 0 : static_cast<int>(stepCount(threads_given, "threads"));
    Options options(*this, scenario);
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_batch_create(&options.options, count, threads, &batch_);
    }
    check(status);
    count_ = count;
  }
  ~Batch() { bathysim_batch_destroy(batch_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  int size() const { return count_; }

  void press(int index, const py::object& given) {
    const std::string key = textArgument(given, "the key");
    Busy busy(*this);
    check(bathysim_batch_press(live(), checkedIndex(index), cString(key, "the key")));
  }

  using Counts = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

  // Presses keys[j] counts[i, j] times on simulator i, in keys' order (a
  // key None is never pressed); a simulator `skip` marks presses none.
  void pressCounts(const py::sequence& given_keys, const Counts& counts, const py::object& skip) {
    const std::vector<std::optional<std::string>> keys = keyList(given_keys);
    if (counts.ndim() != 2 || counts.shape(0) != count_ ||
        static_cast<size_t>(counts.shape(1)) != keys.size()) {
      raise(BATHYSIM_ERROR_ARGUMENT, "counts: one row a simulator, one column a key");
    }
    const std::vector<bool> skipped = skipFlags(skip);
    Busy busy(*this);
    bathysim_batch* const handle = live();
    for (int i = 0; i < count_; ++i) {
      if (skipped[static_cast<size_t>(i)]) continue;
      for (size_t j = 0; j < keys.size(); ++j) {
        if (!keys[j]) continue;
        for (int64_t c = 0; c < counts.at(i, j); ++c)
          check(bathysim_batch_press(handle, i, keys[j]->c_str()));
      }
    }
  }

  // Presses keys[choices[i]] on simulator i (a key None presses none); a
  // simulator `skip` marks presses none. A choice out of range is refused
  // before any key is pressed.
  void pressChoices(const py::sequence& given_keys, const Counts& choices, const py::object& skip) {
    if (choices.ndim() != 1 || choices.shape(0) != count_)
      raise(BATHYSIM_ERROR_ARGUMENT, "choices: one a simulator");
    const std::vector<std::optional<std::string>> keys = keyList(given_keys);
    const std::vector<bool> skipped = skipFlags(skip);
    for (int i = 0; i < count_; ++i) {
      const int64_t choice = choices.at(i);
      if (!skipped[static_cast<size_t>(i)] &&
          (choice < 0 || static_cast<size_t>(choice) >= keys.size())) {
        raise(BATHYSIM_ERROR_ARGUMENT,
              "simulator " + std::to_string(i) + ": no key " + std::to_string(choice));
      }
    }
    Busy busy(*this);
    bathysim_batch* const handle = live();
    for (int i = 0; i < count_; ++i) {
      if (skipped[static_cast<size_t>(i)]) continue;
      const std::optional<std::string>& key = keys[static_cast<size_t>(choices.at(i))];
      if (key) check(bathysim_batch_press(handle, i, key->c_str()));
    }
  }

  // steps: one count for all, or one a simulator (negative: left alone).
  py::list step(const py::object& given) {
    std::vector<int64_t> left(static_cast<size_t>(count_));
    if (py::isinstance<py::int_>(given)) {
      std::fill(left.begin(), left.end(), stepCount(given, "the number of steps"));
    } else {
      if (!py::isinstance<py::iterable>(given) || py::len(given) != static_cast<size_t>(count_)) {
        raise(BATHYSIM_ERROR_ARGUMENT, "steps: an int or one int a simulator (" + std::to_string(count_) + ")");
      }
      size_t i = 0;
      for (const py::handle item : given) {
        const py::object count = py::reinterpret_borrow<py::object>(item);
        const bool alone = py::isinstance<py::int_>(count) && count.cast<long long>() < 0;
        left[i++] = alone ? -1 : stepCount(count, "the number of steps");
      }
    }
    Busy busy(*this);
    bathysim_batch* const handle = live();  // checked with the GIL held
    std::vector<bathysim_status> statuses(static_cast<size_t>(count_), BATHYSIM_OK);
    const int64_t most = *std::max_element(left.begin(), left.end());
    check(interruptible(handle, most, [&] { return bathysim_batch_step(handle, left.data(), statuses.data()); }));
    py::list words;
    for (bathysim_status status : statuses) words.append(statusWord(status));
    return words;
  }

  // {field: (n, steps) array in the field's type}; a simulator that waits
  // or ends on the way leaves its later rows NaN (0 in an int field).
  py::dict run(const py::object& count, const py::object& given_names) {
    const int64_t steps = stepCount(count, "the number of steps");
    const std::vector<std::string> names = fieldNameList(given_names);
    std::vector<int> fields;
    std::vector<py::array> arrays;
    for (const std::string& name : names) {
      const int index = fieldIndex(name);
      const bathysim_field* field = bathysim_field_at(index);
      if (field->type == BATHYSIM_STRING) raise(BATHYSIM_ERROR_FIELD, name + " is a string, not a number");
      if (field->count != 1) raise(BATHYSIM_ERROR_FIELD, name + " is an array: read it from a Sim");
      try {
        arrays.emplace_back(dtypeOf(field->type), std::vector<py::ssize_t>{count_, static_cast<py::ssize_t>(steps)});
      } catch (const py::error_already_set& error) {
        raise(BATHYSIM_ERROR_ARGUMENT, std::to_string(steps) + " steps of " + name + ": " + error.what());
      }
      fields.push_back(index);
    }
    std::vector<void*> columns;
    for (py::array& array : arrays) columns.push_back(array.mutable_data());
    Busy busy(*this);
    bathysim_batch* const handle = live();  // checked with the GIL held
    // Each simulator's thread writes its rows straight into the arrays.
    check(interruptible(handle, steps, [&] {
      return bathysim_batch_run_columns(handle, steps, fields.data(), static_cast<int>(fields.size()),
                                        columns.data(), nullptr, nullptr);
    }));
    py::dict out;
    for (size_t f = 0; f < names.size(); ++f) out[py::str(names[f])] = arrays[f];
    return out;
  }

  // {field: (n,) array}: every simulator's present value of each field.
  py::dict read(const py::object& given_names) {
    const std::vector<std::string> names = fieldNameList(given_names);
    Busy busy(*this);
    py::dict out;
    for (const std::string& name : names) {
      const int index = fieldIndex(name);
      const bathysim_field* field = bathysim_field_at(index);
      if (field->type == BATHYSIM_STRING || field->count != 1) {
        raise(BATHYSIM_ERROR_FIELD, name + " is not a number field");
      }
      py::array array(dtypeOf(field->type), std::vector<py::ssize_t>{count_});
      for (int i = 0; i < count_; ++i) {
        const void* data = bathysim_field_data(bathysim_batch_sim(live(), i), index);
        if (data == nullptr) raise(BATHYSIM_ERROR_ENDED, "simulator " + std::to_string(i) + ": no state: the run failed");
        std::memcpy(static_cast<char*>(array.mutable_data()) + static_cast<size_t>(i) * static_cast<size_t>(array.itemsize()),
                    data, static_cast<size_t>(array.itemsize()));
      }
      out[py::str(name)] = array;
    }
    return out;
  }

  // (n, fields) float64: every simulator's present value of each field, a row each.
  py::array_t<double> values(const py::object& given_names) {
    const std::vector<std::string> names = fieldNameList(given_names);
    std::vector<int> fields;
    for (const std::string& name : names) {
      const int index = fieldIndex(name);
      const bathysim_field* field = bathysim_field_at(index);
      if (field->type == BATHYSIM_STRING || field->count != 1) raise(BATHYSIM_ERROR_FIELD, name + " is not a number field");
      fields.push_back(index);
    }
    Busy busy(*this);
    py::array_t<double> out({static_cast<py::ssize_t>(count_), static_cast<py::ssize_t>(fields.size())});
    double* row = out.mutable_data();
    for (int i = 0; i < count_; ++i) {
      const void* record = bathysim_state(bathysim_batch_sim(live(), i));
      if (record == nullptr) raise(BATHYSIM_ERROR_ENDED, "simulator " + std::to_string(i) + ": no state: the run failed");
      for (const int index : fields) {
        const bathysim_field* field = bathysim_field_at(index);
        const char* data = static_cast<const char*>(record) + field->offset;
        if (field->type == BATHYSIM_FLOAT64) {
          std::memcpy(row++, data, sizeof(double));
        } else if (field->type == BATHYSIM_INT16) {
          int16_t held = 0;
          std::memcpy(&held, data, sizeof held);
          *row++ = held;
        } else {
          float held = 0;
          std::memcpy(&held, data, sizeof held);
          *row++ = held;
        }
      }
    }
    return out;
  }

  // values(fields) as float32, each column clipped to [low, high] (float32 bounds).
  py::array_t<float> observe(
      const py::object& given_names,
      const py::array_t<float, py::array::c_style | py::array::forcecast>& low,
      const py::array_t<float, py::array::c_style | py::array::forcecast>& high) {
    const py::array_t<double> rows = values(given_names);
    const py::ssize_t width = rows.shape(1);
    if (low.size() != width || high.size() != width)
      raise(BATHYSIM_ERROR_ARGUMENT, "low and high: one bound a field");
    py::array_t<float> out({static_cast<py::ssize_t>(count_), width});
    const double* from = rows.data();
    float* to = out.mutable_data();
    for (py::ssize_t i = 0; i < count_ * width; ++i) {
      const float value = static_cast<float>(from[i]);
      to[i] = std::min(std::max(value, low.data()[i % width]), high.data()[i % width]);
    }
    return out;
  }

  // The index of a number field of one value.
  static int numberField(const std::string& name) {
    const int index = fieldIndex(name);
    const bathysim_field* field = bathysim_field_at(index);
    if (field->type == BATHYSIM_STRING || field->count != 1) raise(BATHYSIM_ERROR_FIELD, name + " is not a number field");
    return index;
  }

  // What every _step_dives call of a DiveVectorEnv takes, set once: the
  // keys its actions press (None: none), the fields of depth, on_bottom and
  // battery_charge it is scored from, and the fields it observes with their
  // float32 bounds.
  void diveSetup(const py::sequence& given_keys, const py::object& tracked, const py::object& observed,
                 const py::array_t<float, py::array::c_style | py::array::forcecast>& low,
                 const py::array_t<float, py::array::c_style | py::array::forcecast>& high) {
    Busy busy(*this);
    dive_scores::DiveSteps& dives = dive_steps_;
    dive_ready_ = false;
    const std::vector<std::string> tracked_names = fieldNameList(tracked);
    if (tracked_names.size() != 3) raise(BATHYSIM_ERROR_ARGUMENT, "tracked: depth, on_bottom and battery_charge");
    for (size_t f = 0; f < 3; ++f) dives.tracked[f] = numberField(tracked_names[f]);
    dives.observed.clear();
    for (const std::string& name : fieldNameList(observed)) dives.observed.push_back(numberField(name));
    const py::ssize_t width = static_cast<py::ssize_t>(dives.observed.size());
    if (low.size() != width || high.size() != width) raise(BATHYSIM_ERROR_ARGUMENT, "low and high: one bound a field");
    dive_bounds_.assign(low.data(), low.data() + width);
    dive_bounds_.insert(dive_bounds_.end(), high.data(), high.data() + width);
    dives.low = dive_bounds_.data();
    dives.high = dive_bounds_.data() + width;
    dive_keys_ = keyList(given_keys);
    dives.keys.clear();
    for (const std::optional<std::string>& key : dive_keys_) dives.keys.push_back(key ? cString(*key, "the key") : nullptr);
    dive_ready_ = true;
  }

  // One action of every dive of bathysim.env.DiveVectorEnv (as _dive_setup
  // set it), each dive's part on its simulator's own thread (dive_steps.h):
  // the keys of its choice (choices of one dimension: a key each; of two:
  // presses of every key), frame_skip steps scored by `scores`; or, where
  // `restarts` (None, or one item a dive) holds (scenario, transit_steps), a
  // new start instead, scored from after its transit. Then each one's
  // observation: (observations, rewards, terminated, truncated, infos with
  // the "_name" masks).
  py::tuple stepDives(dive_scores::DiveScores& scores, const py::array& given_choices, int64_t frame_skip,
                      const py::object& restarts) {
    const size_t n = static_cast<size_t>(count_);
    Busy busy(*this);  // (before the dives' shared room is touched)
    if (!dive_ready_) raise(BATHYSIM_ERROR_ARGUMENT, "_dive_setup first");
    if (scores.size() != count_) raise(BATHYSIM_ERROR_ARGUMENT, "one dive a simulator");
    if (frame_skip <= 0) raise(BATHYSIM_ERROR_ARGUMENT, "frame_skip: at least one step");
    dive_scores::DiveSteps& dives = dive_steps_;
    const size_t key_count = dives.keys.size();
    // Each restart's options, held for the call.
    std::vector<std::unique_ptr<Options>> starts(n);
    dives.restart.assign(n, nullptr);
    dives.transit.assign(n, 0);
    if (!restarts.is_none()) {
      if (py::len(restarts) != n) raise(BATHYSIM_ERROR_ARGUMENT, "restarts: None or one item a dive");
      size_t i = 0;
      for (const py::handle item : restarts) {
        if (!item.is_none()) {
          const py::tuple start = py::reinterpret_borrow<py::object>(item).cast<py::tuple>();
          starts[i] = std::make_unique<Options>(*this, start[0]);
          dives.restart[i] = &starts[i]->options;
          dives.transit[i] = stepCount(start[1], "the transit's steps");
        }
        ++i;
      }
    }
    // The choices, one out of range refused before any key is pressed.
    const Counts choices = given_choices.cast<Counts>();
    dives.counted = choices.ndim() == 2;
    if (choices.ndim() == 1 ? choices.shape(0) != count_
                            : (!dives.counted || choices.shape(0) != count_ ||
                               static_cast<size_t>(choices.shape(1)) != key_count)) {
      raise(BATHYSIM_ERROR_ARGUMENT, "choices: one a simulator, or one row a simulator and one column a key");
    }
    for (size_t i = 0; i < n && !dives.counted; ++i) {
      const int64_t choice = choices.at(static_cast<py::ssize_t>(i));
      if (dives.restart[i] == nullptr && (choice < 0 || static_cast<size_t>(choice) >= key_count)) {
        raise(BATHYSIM_ERROR_ARGUMENT, "simulator " + std::to_string(i) + ": no key " + std::to_string(choice));
      }
    }
    dives.choices = choices.data();
    dives.frame_skip = frame_skip;
    const py::ssize_t width = static_cast<py::ssize_t>(dives.observed.size());
    // Each dive's room: its rows and its raw columns, frame_skip steps of three fields each.
    dive_rooms_.resize(n);
    for (std::vector<double>& room : dive_rooms_) room.resize(6 * static_cast<size_t>(frame_skip));
    dives.rooms = &dive_rooms_;
    dives.scores = &scores;
    py::array_t<float> observations({static_cast<py::ssize_t>(count_), width});
    py::array_t<double> rewards(count_);
    py::array_t<bool> terminated(count_), truncated(count_);
    py::array_t<bool> held(count_), hit(count_), settled_known(count_), every(count_);
    py::array_t<double> settled(count_), held_s(count_), worst(count_), used(count_), mission(count_);
    py::array_t<int64_t> steps(count_);
    std::fill_n(every.mutable_data(), count_, true);
    dives.observations = observations.mutable_data();
    dives.rewards = rewards.mutable_data();
    dives.terminated = terminated.mutable_data();
    dives.truncated = truncated.mutable_data();
    dives.figures = {held.mutable_data(),   hit.mutable_data(),   settled_known.mutable_data(),
                     settled.mutable_data(), held_s.mutable_data(), worst.mutable_data(),
                     used.mutable_data(),    mission.mutable_data(), steps.mutable_data()};
    dives.batch = live();
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_batch_each(dives.batch, &dive_scores::DiveSteps::job, &dives, nullptr);
    }
    check(status);
    py::dict infos;
    const auto put = [&](const char* name, const py::object& values, const py::object& mask) {
      infos[name] = values;
      infos[("_" + std::string(name)).c_str()] = mask;
    };
    put("held", held, every);
    put("hit_bottom", hit, every);
    put("settled_after_s", settled, settled_known);
    put("held_s", held_s, every);
    put("worst_in_hold_m", worst, every);
    put("charge_used_kC", used, every);
    put("mission_s", mission, every);
    put("steps", steps, every);
    return py::make_tuple(observations, rewards, terminated, truncated, infos);
  }

  // scenario None: the batch's own start, put back in place.
  void reset(int index, const py::object& scenario) {
    checkedIndex(index);
    Options options(*this, scenario);
    Busy busy(*this);
    bathysim_batch* const handle = live();  // checked with the GIL held
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_batch_reset(handle, index, scenario.is_none() ? nullptr : &options.options);
    }
    check(status);
  }

  // (n, 480, 640) uint8: every simulator's screen, palette indices, into
  // `given` (such an array, C-ordered and writable) or a new array.
  py::array_t<uint8_t> frames(const py::object& given) {
    const std::vector<py::ssize_t> shape{count_, BATHYSIM_FRAME_HEIGHT, BATHYSIM_FRAME_WIDTH};
    py::array_t<uint8_t> out;
    if (given.is_none()) {
      out = py::array_t<uint8_t>(shape);
    } else {
      const bool fits = py::isinstance<py::array_t<uint8_t>>(given);
      if (fits) out = given.cast<py::array_t<uint8_t>>();
      if (!fits || out.ndim() != 3 || out.shape(0) != shape[0] || out.shape(1) != shape[1] ||
          out.shape(2) != shape[2] || !(out.flags() & py::array::c_style) || !out.writeable()) {
        raise(BATHYSIM_ERROR_ARGUMENT, "out: a writable C-ordered uint8 array of shape (" +
                                           std::to_string(count_) + ", 480, 640)");
      }
    }
    Busy busy(*this);
    bathysim_batch* const handle = live();
    uint8_t* into = out.mutable_data();
    bathysim_status status;
    {
      py::gil_scoped_release unlocked;
      status = bathysim_batch_frames(handle, into);
    }
    check(status);
    return out;
  }

  py::array_t<uint8_t> frame(int index) {
    Busy busy(*this);
    const uint8_t* frame = bathysim_frame(bathysim_batch_sim(live(), checkedIndex(index)));
    if (frame == nullptr) raise(BATHYSIM_ERROR_ENDED, "no frame: the run failed");
    py::array_t<uint8_t> out({BATHYSIM_FRAME_HEIGHT, BATHYSIM_FRAME_WIDTH});
    std::memcpy(out.mutable_data(), frame, BATHYSIM_FRAME_WIDTH * BATHYSIM_FRAME_HEIGHT);
    return out;
  }

  py::list simulatorFlags(int (*flag)(const bathysim_sim*)) {
    py::list flags;
    for (int i = 0; i < count_; ++i) flags.append(flag(bathysim_batch_sim(live(), i)) == 1);
    return flags;
  }

  py::list steps() {
    py::list counts;
    for (int i = 0; i < count_; ++i) counts.append(bathysim_steps(bathysim_batch_sim(live(), i)));
    return counts;
  }

  void close() {
    Busy busy(*this);
    bathysim_batch_destroy(batch_);
    batch_ = nullptr;
  }

 private:
  // The options of a simulator: the batch's data folder and key script,
  // and a scenario by name or a bathysim.Scenario made in code.
  struct Options {
    bathysim_options options;
    ScenarioOption chosen;
    Options(const Batch& batch, const py::object& scenario) : chosen(scenario) {
      bathysim_options_init(&options);
      chosen.into(options);
      options.data_dir = cString(batch.data_dir_, "the data folder");
      options.keys_file = cString(batch.keys_, "the key script");
    }
  };

  // One flag a simulator (None: none set).
  std::vector<bool> skipFlags(const py::object& given) const {
    std::vector<bool> flags(static_cast<size_t>(count_), false);
    if (given.is_none()) return flags;
    const auto array = py::array_t<bool, py::array::c_style | py::array::forcecast>::ensure(given);
    if (!array || array.ndim() != 1 || array.shape(0) != count_)
      raise(BATHYSIM_ERROR_ARGUMENT, "skip: one flag a simulator");
    for (int i = 0; i < count_; ++i) flags[static_cast<size_t>(i)] = array.at(i);
    return flags;
  }

  // Key names, None for no key.
  static std::vector<std::optional<std::string>> keyList(const py::sequence& given) {
    std::vector<std::optional<std::string>> keys;
    for (const py::handle key : given) {
      keys.push_back(key.is_none() ? std::nullopt
                                   : std::optional<std::string>(textArgument(
                                         py::reinterpret_borrow<py::object>(key), "the key")));
    }
    return keys;
  }

  // Runs `call`, a run or step of the batch taking `steps` steps of each
  // simulator, with the GIL released. A long one is one call on a thread
  // of its own while this thread waits, taking the GIL every
  // kSignalWait to handle the signals that came: what a handler raised
  // (Ctrl+C's KeyboardInterrupt) interrupts the call, every simulator
  // stopping between two steps a few hundred steps on at most, and is
  // raised once the call has returned. A short one runs on this thread.
  bathysim_status interruptible(bathysim_batch* handle, int64_t steps, const std::function<bathysim_status()>& call) {
    // About a hundredth of a second of one thread's steps.
    constexpr int64_t kShortCall = 4096;
    if (steps <= kShortCall / count_) {
      py::gil_scoped_release unlocked;
      return call();
    }
    struct Outcome {
      std::mutex mutex;
      std::condition_variable done;
      bool returned = false;
      bathysim_status status = BATHYSIM_OK;
    } outcome;
    // Whether the call returned within `wait`.
    const auto returnedWithin = [&outcome](std::chrono::milliseconds wait) {
      std::unique_lock<std::mutex> lock(outcome.mutex);
      return outcome.done.wait_for(lock, wait, [&outcome] { return outcome.returned; });
    };
    py::gil_scoped_release unlocked;
    std::thread caller;
    try {
      caller = std::thread([&] {
        const bathysim_status status = call();
        std::lock_guard<std::mutex> lock(outcome.mutex);
        outcome.status = status;
        outcome.returned = true;
        outcome.done.notify_all();
      });
    } catch (const std::system_error&) {
      return call();  // no thread to be had: the call on this one
    }
    while (!returnedWithin(kSignalWait)) {
      py::gil_scoped_acquire locked;
      if (PyErr_CheckSignals() == 0) continue;
      {
        // The interrupt is asked for until the call returns: one that came
        // before the call had started is not for it.
        py::gil_scoped_release waiting;
        do bathysim_batch_interrupt(handle);
        while (!returnedWithin(std::chrono::milliseconds(1)));
        caller.join();
      }
      throw py::error_already_set();
    }
    caller.join();
    return outcome.status;
  }

  static constexpr std::chrono::milliseconds kSignalWait{10};

  bathysim_batch* live() {
    if (batch_ == nullptr) raise(BATHYSIM_ERROR_ENDED, "the batch is closed");
    return batch_;
  }
  int checkedIndex(int index) const {
    if (index < 0 || index >= count_) {
      raise(BATHYSIM_ERROR_ARGUMENT, "no simulator " + std::to_string(index) + " in a batch of " + std::to_string(count_));
    }
    return index;
  }

  bathysim_batch* batch_ = nullptr;
  int count_ = 0;
  std::optional<std::string> data_dir_, keys_;
  // What _dive_setup set (the keys' names, the bounds: low then high) and
  // stepDives' room of each dive, kept from call to call.
  dive_scores::DiveSteps dive_steps_;
  std::vector<std::optional<std::string>> dive_keys_;
  std::vector<float> dive_bounds_;
  std::vector<std::vector<double>> dive_rooms_;
  bool dive_ready_ = false;
  bool busy_ = false;
};

void bindBatch(py::module_& m) {
  py::class_<Batch>(m, "Batch", R"doc(
Many simulators stepped together in one call on a pool of threads.

Batch(n, scenario=None, data_dir=None, threads=None, keys=None)

n simulators made alike (scenario as Sim's, a name or a bathysim.Scenario;
keys a key script every one follows), each running exactly as a lone Sim
given the same keys: its columns are that Sim's bit for bit. threads: the
pool's size (None: one a simulator up to the machine's cores). Calls release
the GIL; Ctrl+C stops a run or step within a tenth of a second
(KeyboardInterrupt; each simulator stops between two steps and the batch
stays usable where it stopped). A batch writes no trace or recording.)doc")
      .def(py::init<int, const py::object&, const py::object&, const py::object&,
                    const py::object&>(),
           py::arg("n"), py::arg("scenario") = py::none(), py::arg("data_dir") = py::none(),
           py::arg("threads") = py::none(), py::arg("keys") = py::none())
      .def("__len__", &Batch::size)
      .def("press", &Batch::press, py::arg("i"), py::arg("key"),
           "Presses a key on simulator i, as Sim.press.")
      .def("press_choices", &Batch::pressChoices, py::arg("keys"), py::arg("choices"),
           py::arg("skip") = py::none(),
           R"doc(
Presses keys[choices[i]] on simulator i, for every i not marked in `skip`
(a flag a simulator, or None), one key a simulator in one call; a key None
presses none. A choice out of range is refused before any key is pressed.)doc")
      .def("observe", &Batch::observe, py::arg("fields"), py::arg("low"), py::arg("high"), R"doc(
values(fields) as float32, each field's column clipped to its bounds: low
and high hold one bound a field.)doc")
      .def("press_counts", &Batch::pressCounts, py::arg("keys"), py::arg("counts"),
           py::arg("skip") = py::none(),
           R"doc(
Presses keys[j] counts[i, j] times on simulator i, for every i not marked
in `skip`, key after key in the order of `keys` (a key None is never
pressed): many simulators' keys in one call. counts: an (n, len(keys))
array of int.)doc")
      .def("step", &Batch::step, py::arg("steps") = py::int_(1), R"doc(
Steps every simulator `steps` steps (or simulator i steps[i]; a negative
count leaves it alone), all together. Returns each one's "ok", "waiting" or
"ended", as Sim.step; one that ended runs nothing until reset.)doc")
      .def("run", &Batch::run, py::arg("steps"), py::arg("fields"), R"doc(
Runs `steps` steps of every simulator and returns {field: array of shape
(n, steps)} in the field's type, a row a step as the trace sees it. A
simulator that waits or ends on the way leaves its later rows NaN (0 in an
int field): .waiting and .ended say which.)doc")
      .def("read", &Batch::read, py::arg("fields"),
           "{field: array of shape (n,)}: every simulator's present values.")
      .def("values", &Batch::values, py::arg("fields"),
           "Every simulator's present values as one (n, len(fields)) float64 array, a row a "
           "simulator.")
      .def("reset", &Batch::reset, py::arg("i"), py::arg("scenario") = py::none(), R"doc(
Starts simulator i again from start-up; the others are left as they are.
scenario None: the batch's own start, put back in place into the
simulator's own memory (no file read, no simulator made); else a name or
a bathysim.Scenario, made anew in its slot.)doc")
      .def("_dive_setup", &Batch::diveSetup, py::arg("keys"), py::arg("tracked"), py::arg("observed"),
           py::arg("low"), py::arg("high"), "What bathysim.env.DiveVectorEnv's _step_dives take, set once.")
      .def("_step_dives", &Batch::stepDives, py::arg("scores"), py::arg("choices"), py::arg("frame_skip"),
           py::arg("restarts"), "One action of every dive of bathysim.env.DiveVectorEnv (its step() and reset()).")
      .def("frames", &Batch::frames, py::arg("out") = py::none(), R"doc(
Every simulator's screen as an (n, 480, 640) uint8 array of palette indices
(frames()[i] is frame(i)): a new array, or written into `out`, such an
array of the caller's (C-ordered, writable), which is returned.)doc")
      .def("frame", &Batch::frame, py::arg("i"),
           "Simulator i's screen as a new (480, 640) uint8 array of palette indices.")
      .def_property_readonly("steps", &Batch::steps, "Each simulator's steps since its start-up.")
      .def_property_readonly(
          "waiting", [](Batch& b) { return b.simulatorFlags(bathysim_waiting); },
          "Whether each simulator waits for a key.")
      .def_property_readonly(
          "ended", [](Batch& b) { return b.simulatorFlags(bathysim_ended); },
          "Whether each simulator's program has ended.")
      .def("close", &Batch::close,
           "Ends every run and frees the simulators; later calls raise bathysim.Error.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Batch& b, const py::object&, const py::object&, const py::object&) {
        b.close();
        return false;
      });
}
}  // namespace

PYBIND11_MODULE(_bathysim, m) {
  m.doc() = "Native part of the bathysim module: the simulator through its C API.";
  static py::exception<std::runtime_error> error(m, "Error", PyExc_RuntimeError);
  error.doc() = "A failure of the simulator: the message says what; .status names the C API status.";
  error_type = error.ptr();

  py::class_<Snapshot>(m, "Snapshot", R"doc(
The whole of a Sim's run between two calls (Sim.snapshot()): the state
record, the frame and text grid, the keys still to come, a prompt's line.
Sim.restore(snapshot) puts it back, as often as wanted; the trace and the
recording are not part of it and go on appending.)doc")
      .def_property_readonly("size", [](const Snapshot& s) { return bathysim_snapshot_size(s.handle()); },
                             "The bytes it takes in memory.");

  py::class_<Sim>(m, "Sim", R"doc(
One run of the simulator on the headless runner's virtual clock.

Sim(scenario=None, data_dir=None, trace=None, record=None, replay=None, keys=None)

scenario: the answer at "input file:" (None: the default, "setup"), or a
bathysim.Scenario made in code (typed as its .name; its seafloor is found
as a file's; a recording names it by that name, so write it there as
NAME.sub to replay the recording).
data_dir: where scenarios are read and saves written (None: the current
folder); the shipped sea is found after it.
trace: a file for the state trace, one JSON line a step (as
bathysim-run --trace). record: a recording of the session (as
bathysim --record). replay: a recording whose keys come at their steps.
keys: a key script whose keys come at their steps, by the runner's rules
(the trace is bathysim-run --keys FILE's). A trace or recording named as
the recording played or the key script is refused before anything is
written. step() and run() honour Ctrl+C within a fraction of a second:
KeyboardInterrupt is raised between two blocks of steps and the Sim stays
usable where it stopped.
Start-up is done when the Sim is made. Also a context manager: the run is
closed at the end of the with block (a close that fails raises there). A call made while another thread is
in one of this Sim's calls raises bathysim.Error.)doc")
      .def(py::init<const py::object&, const py::object&, const py::object&, const py::object&, const py::object&,
                    const py::object&>(),
           py::arg("scenario") = py::none(), py::arg("data_dir") = py::none(), py::arg("trace") = py::none(),
           py::arg("record") = py::none(), py::arg("replay") = py::none(), py::arg("keys") = py::none())
      .def("press", &Sim::press, py::arg("key"), R"doc(
Presses one key item of a key script ("a", "Enter", "F1", "Shift+F2",
"code:59", or a quoted string typed character by character: '"mysave"').
It is handled before the next step, as a key script's key at the present
step. Raises bathysim.Error for a name that is not a key.)doc")
      .def("step", [](py::handle self, const py::object& n) {
        Sim* sim = exactInstance<Sim>(self.ptr(), sim_type);
        return (sim != nullptr ? *sim : self.cast<Sim&>()).step(n);
      }, py::arg("n") = py::int_(1), R"doc(
Runs until n more steps have completed (0: only the pressed keys are
handled). Returns "ok", or early "waiting" (the program waits for a key:
a prompt or a pause; press one) or "ended" (it quit). Raises
bathysim.Error after the end, and when the trace or the recording could not
be written on the way (it is stopped then; the run goes on).)doc")
      .def("run", &Sim::run, py::arg("steps"), py::arg("fields"), R"doc(
Runs `steps` steps in C++ and returns {field: numpy array}, one value (or
row) a step as the trace sees it: a columnar trace. Fewer rows when the
program waits for a key or ends on the way.)doc")
      .def("close", &Sim::close, R"doc(
Ends the run as the end of a key script does and closes its files (the
trace is complete). The state, frame and text stay readable.)doc")
      .def("snapshot", &Sim::snapshot, R"doc(
The run as it stands, a bathysim.Snapshot to restore later into this Sim
or another made with the same arguments.)doc")
      .def("restore", &Sim::restore, py::arg("snapshot"), R"doc(
Puts a snapshot back: stepping on from it gives the same states and frames
as the run gave from there; the steps since are forgotten (the trace and
the recording keep them: cut a trace at the snapshot's step yourself).
Raises bathysim.Error once the run has ended.)doc")
      .def("save", &Sim::save, py::arg("name"), R"doc(
Saves the present situation as scenario `name` in data_dir, as the "="
command does, without a step. Raises bathysim.Error when it cannot.)doc")
      .def("frame", &frameView, R"doc(
The screen as a read-only (480, 640) uint8 numpy array of palette indices,
sharing the simulator's memory (no copy): it changes as the run goes on.)doc")
      .def("rgb", &rgbFrame, "The screen as a new (480, 640, 3) uint8 RGB array.")
      .def("text", &Sim::text, "The text grid: 30 lines of 80 characters, each ending in a line feed.")
      .def_property_readonly("steps", [](const Sim& s) { return bathysim_steps(s.handle()); },
                             "Steps completed since start-up.")
      .def_property_readonly("waiting", [](const Sim& s) { return bathysim_waiting(s.handle()) == 1; },
                             "True while the program waits for a key.")
      .def_property_readonly("ended", [](const Sim& s) { return bathysim_ended(s.handle()) == 1; },
                             "True once the program has ended (quit, close, failure).")
      .def_property_readonly("exit_status", [](const Sim& s) { return bathysim_exit_status(s.handle()); },
                             "The program's exit status once ended, else -1.")
      .def_property_readonly("replay_steps", [](const Sim& s) { return bathysim_replay_steps(s.handle()); },
                             "The steps of the recording played (replay), else -1.")
      .def_property_readonly("state", [](py::object self) { return State{self, &self.cast<Sim&>()}; },
                             "The live state record: sim.state['depth'].")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Sim& s, const py::object& kind, const py::object&, const py::object&) {
        Sim::Busy busy(s);
        const bathysim_status status = bathysim_close(s.handle());
        if (kind.is_none()) check(status);  // else the block's own exception goes on
        return false;
      });

  py::class_<State> state_class(m, "State", R"doc(
The live state record. state["depth"] reads one field by its trace name
(a float or int, a str for the strings, a read-only numpy view for the
arrays); state.fields lists (name, type, shape) for every field.)doc");
  state_class
      .def("__getitem__", [](const State& s, const py::object& name) {
        return s.sim().value(s.owner, fieldIndex(textArgument(name, "a field name")));
      })
      .def("__contains__", [](const State&, const py::object& given) {
        if (!py::isinstance<py::str>(given)) return false;
        const std::string name = given.cast<std::string>();
        return name.find('\0') == std::string::npos && bathysim_field_index(name.c_str()) >= 0;
      })
      .def("__len__", [](const State&) { return bathysim_field_count(); })
      .def("__iter__", [](const State&) { return py::iter(fieldNames()); })
      .def("keys", [](const State&) { return fieldNames(); }, "The field names, in the trace's order.")
      .def_property_readonly("fields", [](const State&) { return fieldList(); },
                             "[(name, type, shape)] for every field, in the trace's order.");
  reinterpret_cast<PyTypeObject*>(state_class.ptr())->tp_as_mapping->mp_subscript = stateItem;
  // Kept for the module's life, as the classes are.
  sim_type = reinterpret_cast<PyTypeObject*>(m.attr("Sim").ptr());
  state_type = reinterpret_cast<PyTypeObject*>(state_class.ptr());
  py::dict indices;
  for (int i = 0; i < bathysim_field_count(); ++i) indices[py::str(bathysim_field_at(i)->name)] = i;
  field_indices = indices.release().ptr();

  py::tuple palette(16);
  for (int i = 0; i < 16; ++i) {
    const uint32_t colour = bathysim_palette()[i];
    palette[i] = py::make_tuple((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  }
  m.attr("PALETTE") = palette;
  m.def("fields", &fieldList, R"doc(
Every field of the state record, in the trace's order: (name, type, shape)
tuples with .unit (as the record holds it, and the panel's where it shows
another) and .meaning.)doc");
  m.def("_scenario_items", &scenarioItemList, "[(name, line, contact, is_text)] of a scenario file, in order.");
  m.def("_scenario_read", &readScenario, py::arg("path"));
  m.def("_scenario_load", &loadScenario, py::arg("name"), py::arg("data_dir") = py::none());
  m.def("_scenario_text", &scenarioText, py::arg("values"), py::arg("seafloor"));
  m.def("_scenario_write", &writeScenario, py::arg("values"), py::arg("seafloor"), py::arg("path"));
  m.def("version", [] { return std::string(bathysim_version()); }, "The library's version.");
  bindBatch(m);
  bindDiveScores(m);
}
