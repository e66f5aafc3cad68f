// The C API (include/bathysim/bathysim.h) over LiveSession: argument
// checks, statuses and messages; no exception leaves a function.
#include "bathysim/bathysim.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <dlfcn.h>

#include "api/live_session.h"
#include "api/state_fields.h"
#include "platform/device_failure.h"
#include "platform/frame_buffer.h"
#include "platform/image/text_grid.h"
#include "session/recording_reader.h"

struct bathysim_sim {
  std::unique_ptr<bathysim::LiveSession> session;
  int64_t replay_steps = -1;
  std::string text;
};

namespace {

namespace fs = std::filesystem;
using bathysim::LiveSession;

thread_local std::string last_error;

bathysim_status fail(bathysim_status status, std::string message) {
  last_error = std::move(message);
  return status;
}

bathysim_status ok() {
  last_error.clear();
  return BATHYSIM_OK;
}

// The shipped files next to this library: <libdir>/<relative>/ (installed)
// and <dir>/../share/bathysim (the build tree), then the configured one.
std::vector<fs::path> shippedDataDirs() {
  std::vector<fs::path> dirs;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&bathysim_version), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    const fs::path library = fs::canonical(info.dli_fname, ec);
    if (!ec) {
      dirs.push_back((library.parent_path() / BATHYSIM_LIB_TO_DATA).lexically_normal());
      dirs.push_back(library.parent_path().parent_path() / "share" / "bathysim");
    }
  }
  dirs.emplace_back(BATHYSIM_INSTALL_DATA_DIR);
  std::vector<fs::path> unique;
  for (const fs::path& dir : dirs) {
    if (std::find(unique.begin(), unique.end(), dir) == unique.end()) unique.push_back(dir);
  }
  return unique;
}

std::string orEmpty(const char* text) { return text != nullptr ? text : ""; }

// A name typed at a prompt: a control character in it would be a key of its
// own (Enter ending the answer, Esc quitting).
bool hasControlCharacter(const char* text) {
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) < 32 || *c == 127) return true;
  }
  return false;
}

// What a failed start-up or step gives.
bathysim_status failureStatus(const LiveSession& session) {
  switch (session.failure()) {
    case LiveSession::Failure::kFiles: return fail(BATHYSIM_ERROR_FILE, session.message());
    case LiveSession::Failure::kScenario: return fail(BATHYSIM_ERROR_SCENARIO, session.message());
    default: return fail(BATHYSIM_ERROR_RUN, session.message());
  }
}

bathysim_status outcomeStatus(const LiveSession& session, LiveSession::Outcome outcome) {
  switch (outcome) {
    case LiveSession::Outcome::kStepsDone: return ok();
    case LiveSession::Outcome::kWaiting: last_error.clear(); return BATHYSIM_WAITING;
    case LiveSession::Outcome::kEnded: last_error.clear(); return BATHYSIM_ENDED;
    case LiveSession::Outcome::kFailed: return failureStatus(session);
  }
  return BATHYSIM_ERROR_RUN;
}

// A call's status, or the failure of the trace or the recording during it.
bathysim_status withOutputFailure(LiveSession& session, bathysim_status status) {
  std::string failure = session.takeOutputFailure();
  if (failure.empty() || status < 0) return status;
  return fail(BATHYSIM_ERROR_FILE, std::move(failure));
}

// A step(0) on the way to a save: anything but the program back between
// steps means no save.
bathysim_status saveOutcome(LiveSession& session, LiveSession::Outcome outcome) {
  switch (outcome) {
    case LiveSession::Outcome::kStepsDone: return withOutputFailure(session, BATHYSIM_OK);
    case LiveSession::Outcome::kWaiting:
      return fail(BATHYSIM_ERROR_STATE, "the program waits for a key: cannot save now");
    case LiveSession::Outcome::kEnded: return fail(BATHYSIM_ERROR_ENDED, "the program has ended: nothing saved");
    case LiveSession::Outcome::kFailed: return failureStatus(session);
  }
  return BATHYSIM_ERROR_RUN;
}

// A simulator that can still take keys and steps.
bathysim_status checkRunning(const bathysim_sim* sim) {
  if (sim == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator (NULL)");
  const LiveSession& session = *sim->session;
  if (session.outcome() == LiveSession::Outcome::kFailed) {
    return fail(BATHYSIM_ERROR_ENDED, "the run failed earlier: " + session.message());
  }
  if (session.closed()) return fail(BATHYSIM_ERROR_ENDED, "the simulator is closed");
  if (session.outcome() == LiveSession::Outcome::kEnded) {
    return fail(BATHYSIM_ERROR_ENDED, "the program has ended (after " +
                                          std::to_string(session.steps()) + " steps)");
  }
  return BATHYSIM_OK;
}

bool removeIfNew(const std::string& path, bool existed) {
  if (path.empty() || existed) return false;
  std::error_code ec;
  return fs::remove(path, ec);
}

bathysim_status createSim(const bathysim_options* options, bathysim_sim** out) {
  if (hasControlCharacter(options->scenario)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a scenario name holds a control character");
  }
  bathysim::LiveOptions live;
  fs::path dir = options->data_dir != nullptr && *options->data_dir != '\0' ? options->data_dir : ".";
  std::error_code ec;
  if (const std::string why = bathysim::folderTypeProblem(dir); !why.empty()) {
    return fail(BATHYSIM_ERROR_FILE, "data folder " + dir.string() + ": " + why);
  }
  live.files = bathysim::FileStore(dir, shippedDataDirs());
  live.trace_file = orEmpty(options->trace_file);
  live.record_file = orEmpty(options->record_file);
  auto sim = std::make_unique<bathysim_sim>();
  std::string scenario = orEmpty(options->scenario);
  if (options->replay_file != nullptr) {
    const std::string path = options->replay_file;
    std::string reason;
    std::optional<std::string> text = bathysim::readInputFile(path, bathysim::kRecordingInput, &reason);
    if (!text) return fail(BATHYSIM_ERROR_FILE, path + ": " + reason);
    bathysim::Recording recording = bathysim::parseRecording(*text, path);
    live.scheduled_keys = std::move(recording.keys);
    if (options->scenario == nullptr) scenario = recording.scenario.value_or("");
    sim->replay_steps = recording.end_steps;
  }
  live.scenario = std::move(scenario);
  const bool trace_existed = !live.trace_file.empty() && fs::exists(live.trace_file, ec);
  const bool record_existed = !live.record_file.empty() && fs::exists(live.record_file, ec);
  const std::string trace_file = live.trace_file;
  const std::string record_file = live.record_file;

  sim->session = std::make_unique<LiveSession>(std::move(live));
  if (sim->session->outcome() == LiveSession::Outcome::kFailed) {
    const bathysim_status status = failureStatus(*sim->session);
    sim.reset();
    removeIfNew(trace_file, trace_existed);
    removeIfNew(record_file, record_existed);
    return status;
  }
  *out = sim.release();
  return ok();
}

// Runs `body`, turning any exception into a status.
template <typename Body>
bathysim_status guarded(Body body) {
  try {
    return body();
  } catch (const bathysim::RunFailure& failure) {
    return fail(BATHYSIM_ERROR_FILE, failure.what());
  } catch (const std::bad_alloc&) {
    return fail(BATHYSIM_ERROR_RUN, "out of memory");
  } catch (const std::exception& error) {
    return fail(BATHYSIM_ERROR_RUN, error.what());
  } catch (...) {
    return fail(BATHYSIM_ERROR_RUN, "unknown failure");
  }
}

const bathysim::Simulator* liveSimulator(const bathysim_sim* sim) {
  return sim != nullptr ? sim->session->simulator() : nullptr;
}

}  // namespace

extern "C" {

const char* bathysim_version(void) { return BATHYSIM_VERSION; }

const char* bathysim_last_error(void) { return last_error.c_str(); }

const char* bathysim_status_name(bathysim_status status) {
  switch (status) {
    case BATHYSIM_OK: return "BATHYSIM_OK";
    case BATHYSIM_WAITING: return "BATHYSIM_WAITING";
    case BATHYSIM_ENDED: return "BATHYSIM_ENDED";
    case BATHYSIM_ERROR_ARGUMENT: return "BATHYSIM_ERROR_ARGUMENT";
    case BATHYSIM_ERROR_KEY: return "BATHYSIM_ERROR_KEY";
    case BATHYSIM_ERROR_SCENARIO: return "BATHYSIM_ERROR_SCENARIO";
    case BATHYSIM_ERROR_FILE: return "BATHYSIM_ERROR_FILE";
    case BATHYSIM_ERROR_FIELD: return "BATHYSIM_ERROR_FIELD";
    case BATHYSIM_ERROR_ENDED: return "BATHYSIM_ERROR_ENDED";
    case BATHYSIM_ERROR_STATE: return "BATHYSIM_ERROR_STATE";
    case BATHYSIM_ERROR_RUN: return "BATHYSIM_ERROR_RUN";
  }
  return "BATHYSIM_UNKNOWN_STATUS";
}

void bathysim_options_init(bathysim_options* options) {
  if (options != nullptr) *options = bathysim_options{};
}

bathysim_status bathysim_create(const bathysim_options* options, bathysim_sim** sim) {
  if (sim == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no place for the simulator (NULL)");
  *sim = nullptr;
  bathysim_options defaults{};
  return guarded([&] { return createSim(options != nullptr ? options : &defaults, sim); });
}

void bathysim_destroy(bathysim_sim* sim) {
  try {
    delete sim;
  } catch (...) {
  }
}

bathysim_status bathysim_press(bathysim_sim* sim, const char* key) {
  if (key == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no key (NULL)");
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  return guarded([&] {
    std::vector<std::string> keys = bathysim::parseKeyItem(key);
    // The empty string types nothing, as in a key script.
    if (keys.empty() && std::strcmp(key, "\"\"") != 0) {
      return fail(BATHYSIM_ERROR_KEY, std::string("not a key: ") + key +
                                          " (a character, a name such as Enter, F1, Shift+F2,"
                                          " code:N, char:N, or a \"quoted string\")");
    }
    for (std::string& one : keys) sim->session->press(std::move(one));
    return ok();
  });
}

bathysim_status bathysim_step(bathysim_sim* sim, int64_t steps) {
  if (steps < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative number of steps");
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  return guarded([&] {
    return withOutputFailure(*sim->session, outcomeStatus(*sim->session, sim->session->step(steps)));
  });
}

bathysim_status bathysim_run(bathysim_sim* sim, int64_t steps, const int* fields, int field_count,
                             void* const* columns, int64_t* rows_done) {
  if (rows_done != nullptr) *rows_done = 0;
  if (steps < 0 || field_count < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative count");
  if (field_count > 0 && (fields == nullptr || columns == nullptr)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "no fields or columns (NULL)");
  }
  const auto& table = bathysim::stateFields();
  struct Column {
    size_t offset;
    size_t bytes;
    char* out;
  };
  std::vector<Column> chosen;
  for (int i = 0; i < field_count; ++i) {
    if (fields[i] < 0 || static_cast<size_t>(fields[i]) >= table.size()) {
      return fail(BATHYSIM_ERROR_FIELD, "no field number " + std::to_string(fields[i]));
    }
    const bathysim::StateField& field = table[static_cast<size_t>(fields[i])];
    if (field.type == bathysim::FieldType::kString) {
      return fail(BATHYSIM_ERROR_FIELD, std::string(field.name) + " is a string, not a number");
    }
    if (columns[i] == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "a column is NULL");
    chosen.push_back({field.offset, bathysim::fieldValueSize(field.type) * static_cast<size_t>(field.count),
                      static_cast<char*>(columns[i])});
  }
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  int64_t rows = 0;
  const bathysim_status status = guarded([&] {
    auto each_step = [&](const bathysim::Simulator& done) {
      const char* record = reinterpret_cast<const char*>(&done.state);
      for (Column& column : chosen) {
        std::memcpy(column.out, record + column.offset, column.bytes);
        column.out += column.bytes;
      }
      ++rows;
    };
    return withOutputFailure(*sim->session, outcomeStatus(*sim->session, sim->session->step(steps, each_step)));
  });
  if (rows_done != nullptr) *rows_done = rows;
  return status;
}

bathysim_status bathysim_close(bathysim_sim* sim) {
  if (sim == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator (NULL)");
  return guarded([&] {
    sim->session->close();
    return withOutputFailure(*sim->session, ok());
  });
}

bathysim_status bathysim_save(bathysim_sim* sim, const char* name) {
  if (name == nullptr || *name == '\0') return fail(BATHYSIM_ERROR_ARGUMENT, "no name to save as");
  if (hasControlCharacter(name)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a name to save as holds a control character");
  }
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  LiveSession& session = *sim->session;
  return guarded([&] {
    // The keys pressed already come first: the save is made after them.
    if (bathysim_status status = saveOutcome(session, session.step(0)); status != BATHYSIM_OK) return status;
    if (session.simulator()->state.fast_run == 1) {
      return fail(BATHYSIM_ERROR_STATE, "the fast run is on: a key stops it before a save");
    }
    std::vector<std::string> keys{"="};
    for (const std::string& item : bathysim::keyScriptItemsForText(name)) {
      for (std::string& key : bathysim::parseKeyItem(item)) keys.push_back(std::move(key));
    }
    keys.emplace_back("\r");
    for (std::string& key : keys) session.press(std::move(key));
    if (bathysim_status status = saveOutcome(session, session.step(0)); status != BATHYSIM_OK) return status;
    const std::string& problem = session.simulator()->save_message;
    if (!problem.empty()) return fail(BATHYSIM_ERROR_FILE, std::string(name) + ": " + problem);
    return ok();
  });
}

int64_t bathysim_steps(const bathysim_sim* sim) { return sim != nullptr ? sim->session->steps() : 0; }

int bathysim_waiting(const bathysim_sim* sim) {
  return sim != nullptr && sim->session->outcome() == LiveSession::Outcome::kWaiting ? 1 : 0;
}

int bathysim_ended(const bathysim_sim* sim) {
  if (sim == nullptr) return 0;
  const LiveSession::Outcome outcome = sim->session->outcome();
  return outcome == LiveSession::Outcome::kEnded || outcome == LiveSession::Outcome::kFailed ? 1 : 0;
}

int bathysim_exit_status(const bathysim_sim* sim) {
  if (sim == nullptr) return -1;
  if (sim->session->outcome() == LiveSession::Outcome::kFailed) return 1;
  return sim->session->outcome() == LiveSession::Outcome::kEnded ? sim->session->exitStatus() : -1;
}

int64_t bathysim_replay_steps(const bathysim_sim* sim) { return sim != nullptr ? sim->replay_steps : -1; }

int bathysim_field_count(void) { return static_cast<int>(bathysim::stateFields().size()); }

const bathysim_field* bathysim_field_at(int index) {
  static const std::vector<bathysim_field> table = [] {
    std::vector<bathysim_field> made;
    for (const bathysim::StateField& field : bathysim::stateFields()) {
      made.push_back({field.name, static_cast<bathysim_type>(field.type), field.offset, field.count,
                      field.columns});
    }
    return made;
  }();
  if (index < 0 || static_cast<size_t>(index) >= table.size()) {
    fail(BATHYSIM_ERROR_FIELD, "no field number " + std::to_string(index));
    return nullptr;
  }
  return &table[static_cast<size_t>(index)];
}

int bathysim_field_index(const char* name) {
  if (name == nullptr) {
    fail(BATHYSIM_ERROR_ARGUMENT, "no field name (NULL)");
    return -1;
  }
  const int index = bathysim::stateFieldIndex(name);
  if (index < 0) fail(BATHYSIM_ERROR_FIELD, std::string("no field named ") + name);
  return index;
}

const void* bathysim_state(const bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  return live != nullptr ? &live->state : nullptr;
}

const void* bathysim_field_data(const bathysim_sim* sim, int field) {
  const bathysim_field* described = bathysim_field_at(field);
  const void* record = bathysim_state(sim);
  if (described == nullptr || record == nullptr) return nullptr;
  return static_cast<const char*>(record) + described->offset;
}

bathysim_status bathysim_field_string(const bathysim_sim* sim, int field, const char** value) {
  if (value == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no place for the value (NULL)");
  *value = nullptr;
  const bathysim_field* described = bathysim_field_at(field);
  if (described == nullptr) return BATHYSIM_ERROR_FIELD;
  if (described->type != BATHYSIM_STRING) {
    return fail(BATHYSIM_ERROR_FIELD, std::string(described->name) + " is not a string");
  }
  const void* data = bathysim_field_data(sim, field);
  if (data == nullptr) return fail(BATHYSIM_ERROR_ENDED, "no live state (the run failed)");
  *value = static_cast<const std::string*>(data)->c_str();
  return ok();
}

const uint8_t* bathysim_frame(const bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  return live != nullptr ? live->term.frame().pixels.data() : nullptr;
}

const uint32_t* bathysim_palette(void) { return bathysim::kVgaPalette.data(); }

const uint8_t* bathysim_text_cells(const bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  return live != nullptr ? live->term.frame().text[0].data() : nullptr;
}

const char* bathysim_text(bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  if (live == nullptr) return nullptr;
  try {
    sim->text = bathysim::textGridUtf8(live->term.frame());
  } catch (...) {
    return nullptr;
  }
  return sim->text.c_str();
}

}  // extern "C"
