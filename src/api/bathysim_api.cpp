// The C API (include/bathysim/bathysim.h) over the session, stepped on the
// virtual clock by the caller's calls: argument checks, statuses and
// messages; no exception leaves a function.
#include "bathysim/bathysim.h"

#include <algorithm>
#include <cfenv>
#include <functional>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include "api/api_status.h"
#include "api/scenario_api.h"
#include "api/state_fields.h"
#include "backends/headless/headless_backend.h"
#include "platform/device_failure.h"
#include "platform/frame_buffer.h"
#include "platform/image/text_grid.h"
#include "commands/save_command.h"
#include "platform/files/output_files.h"
#include "platform/keys/key_script.h"
#include "session/recording_reader.h"
#include "session/session.h"
#include "session/session_snapshot.h"

// One simulator: its session and where the run stands after the last call.
struct bathysim_sim {
  // kStepsDone is also the state before the first step. After kEnded and kFailed, stepSession no
  // longer advances the run; kFailed also means the session is null or was never built.
  enum class Outcome { kStepsDone, kWaiting, kEnded, kFailed };
  // Picks the status that failureStatus gives for a failed run; kNone has no case of its own there
  // and would come out as a run error.
  enum class Failure { kNone, kFiles, kScenario, kRun };

  // Declared before the session, which is built on it: members are destroyed in reverse order, so
  // the session goes first.
  bathysim::HeadlessBackend platform;
  std::unique_ptr<bathysim::Session> session;  // null once a run failed
  // Set by stepSession, by bathysim_close and by bathysim_restore; the waiting, ended and exit
  // status queries read it without touching the session.
  Outcome outcome = Outcome::kStepsDone;
  Failure failure = Failure::kNone;
  // The text of the exception that ended the run. It is kept because checkRunning repeats it to
  // each later call that needs a running simulator.
  std::string message;
  // What stopped the trace or the recording during the present call.
  std::string output_failure;
  // Kept apart from the outcome, since closing also sets kEnded: this flag lets checkRunning say
  // "closed" rather than that the program ended by itself.
  bool closed = false;
  // Means something only once the outcome is kEnded: the program's own status, or 0 when
  // bathysim_close ended the run.
  int exit_status = -1;
  // The step count copied from the session just before a failed run drops it, so that steps()
  // still answers afterwards.
  int64_t last_steps = 0;
  // Told of every step of the present call (bathysim_run's columns).
  std::function<void(const bathysim::Simulator&)> each_step;
  // The scenario made in code, read at start-up (outlives the session).
  std::unique_ptr<bathysim::api::ScenarioFile> scenario_file;
  // Stays -1 unless a recording is played; then it is the end_steps that the recording holds.
  int64_t replay_steps = -1;
  // Owns the characters bathysim_text hands out, so the next call of that function on the same
  // simulator replaces them.
  std::string text;

  // A simulator destroyed while its run goes on ends it first, as the end
  // of all input does: the recording gets its end line, the trace its last.
  ~bathysim_sim();

  int64_t steps() const { return session ? session->steps() : last_steps; }
  // Reads and empties in one go, so a failed trace or recording is reported by one call and not
  // again by the next.
  std::string takeOutputFailure() { return std::exchange(output_failure, std::string()); }
  const bathysim::Simulator* simulator() const { return session ? &session->simulator() : nullptr; }
  bathysim::Simulator* simulator() { return session ? &session->simulator() : nullptr; }
};

// A snapshot the caller owns.
struct bathysim_snapshot {
  bathysim::SessionSnapshot taken;
};
using SnapshotHandle = struct bathysim_snapshot;

namespace {

namespace fs = std::filesystem;
using Outcome = bathysim_sim::Outcome;
using Failure = bathysim_sim::Failure;

using bathysim::api::fail;
using bathysim::api::ok;

// The shipped files next to this library: <libdir>/<relative>/ (installed)
// and <dir>/../share/bathysim (the build tree), then the configured one.
std::vector<fs::path> shippedDataDirs() {
  std::vector<fs::path> dirs;
  Dl_info info{};
  // The address of a function in this library makes dladdr name the file this code was loaded
  // from, so the data is found wherever the library has been put.
  if (dladdr(reinterpret_cast<void*>(&bathysim_version), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    const fs::path library = fs::canonical(info.dli_fname, ec);
    if (!ec) {
      // The path is normalised as text so that ".." parts fold away and the comparison below can
      // recognise the same folder reached in two ways.
      dirs.push_back((library.parent_path() / BATHYSIM_LIB_TO_DATA).lexically_normal());
      // Two levels up from the library file: /opt/x/lib/libname.so gives /opt/x/share/bathysim.
      dirs.push_back(library.parent_path().parent_path() / "share" / "bathysim");
    }
  }
  dirs.emplace_back(BATHYSIM_INSTALL_DATA_DIR);
  // Keeps the first of equal folders and leaves the order as it was. The comparison is of path
  // text, so two spellings of one folder through a link both stay.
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
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
  // count as below 32. A null text holds no control character, and 127 is DEL.
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) < 32 || *c == 127) return true;
  }
  return false;
}

// What a failed start-up or step gives.
bathysim_status failureStatus(const bathysim_sim& session) {
  switch (session.failure) {
    case Failure::kFiles: return fail(BATHYSIM_ERROR_FILE, session.message);
    case Failure::kScenario: return fail(BATHYSIM_ERROR_SCENARIO, session.message);
    default: return fail(BATHYSIM_ERROR_RUN, session.message);
  }
}

// Waiting and ended are results and not errors, so they clear the last error; otherwise a message
// from an earlier call would seem to belong to them.
bathysim_status outcomeStatus(const bathysim_sim& session, Outcome outcome) {
  switch (outcome) {
    case Outcome::kStepsDone: return ok();
    case Outcome::kWaiting: bathysim::api::lastError().clear(); return BATHYSIM_WAITING;
    case Outcome::kEnded: bathysim::api::lastError().clear(); return BATHYSIM_ENDED;
    case Outcome::kFailed: return failureStatus(session);
  }
  return BATHYSIM_ERROR_RUN;
}

// The run's arithmetic is the programs': the default rounding and no flush
// of subnormals, whatever the calling thread has set; the caller's controls
// are put back afterwards (the exception flags are left as the run left
// them). On x86-64 only the control words are read and, when they differ
// from the defaults, set: a few cycles a call.
class DefaultFloatingPoint {
 public:
#if defined(__x86_64__)
  DefaultFloatingPoint() {
    caller_sse_ = __builtin_ia32_stmxcsr();
    __asm__ volatile("fnstcw %0" : "=m"(caller_x87_));
    // The flag bits are left out of the comparison, as flags raised by earlier arithmetic are no
    // different setting: 0x1FA0 is the default 0x1F80 with one flag up, and masking with ~0x3F
    // gives 0x1F80, so nothing is loaded.
    sse_changed_ = (caller_sse_ & ~kSseFlags) != kDefaultSse;
    x87_changed_ = caller_x87_ != kDefaultX87;
    if (sse_changed_) __builtin_ia32_ldmxcsr(kDefaultSse | (caller_sse_ & kSseFlags));
    if (x87_changed_) setX87(kDefaultX87);
  }
  ~DefaultFloatingPoint() {
    // Joins the caller's controls with the flags as they stand now. A caller's 0x9FC0 has two
    // flush bits set; if the run raises flag 0x20, the word loaded is 0x9FC0 | 0x20 = 0x9FE0.
    if (sse_changed_) __builtin_ia32_ldmxcsr((caller_sse_ & ~kSseFlags) | (__builtin_ia32_stmxcsr() & kSseFlags));
    if (x87_changed_) setX87(caller_x87_);
  }
#else
  DefaultFloatingPoint() {
    std::fegetenv(&caller_);
    std::fesetenv(FE_DFL_ENV);
  }
  // Puts back the whole saved environment. Unlike the x86-64 branch this includes the exception
  // flags, so those raised by the run are not seen by the caller.
  ~DefaultFloatingPoint() { std::fesetenv(&caller_); }
#endif
  // Not copyable, because each object restores the caller's controls once, at the end of its own
  // scope.
  DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
  DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

 private:
#if defined(__x86_64__)
  // Every exception masked, rounding to nearest, no flush to zero; the low
  // six bits are the exception flags.
  static constexpr unsigned kDefaultSse = 0x1F80;
  static constexpr unsigned kSseFlags = 0x3F;
  // Every exception masked, extended precision, rounding to nearest.
  static constexpr unsigned short kDefaultX87 = 0x037F;
  static void setX87(unsigned short control) { __asm__ volatile("fldcw %0" : : "m"(control)); }
  unsigned caller_sse_ = 0;
  unsigned short caller_x87_ = 0;
  bool sse_changed_ = false;
  bool x87_changed_ = false;
#else
  std::fenv_t caller_;
#endif
};

// Runs until `steps` more steps have completed (0: the keys pressed alone),
// the program waits for a key or the run ends; `each_step`, if set, is
// told of every step as the trace sees it.
Outcome stepSession(bathysim_sim& sim, int64_t steps, std::function<void(const bathysim::Simulator&)> each_step = {}) {
  // A null session goes with kFailed, so this returns the old outcome for failed and ended runs
  // alike, and nothing below needs to test the session.
  if (!sim.session || sim.outcome == Outcome::kEnded) return sim.outcome;
  // A count up to INT64_MAX runs on until the run ends or waits.
  const int64_t now = sim.steps();
  // Compared by subtraction because now + steps could overflow. At step 1000 a request for 500
  // gives the target 1500, while a request above kNoStepLimit - 1000 gives kNoStepLimit itself.
  const int64_t target = steps > bathysim::Session::kNoStepLimit - now ? bathysim::Session::kNoStepLimit : now + steps;
  // The after_step hook set up in createSim looks here at each step. It is cleared on both ways
  // out, since the callback of bathysim_run refers to that call's local variables.
  sim.each_step = std::move(each_step);
  bathysim::Advance done;
  try {
    // Lives inside the try block, so the caller's floating-point controls are already back when
    // the handler below runs.
    DefaultFloatingPoint default_arithmetic;
    done = sim.session->advance(target);
  } catch (const std::exception& error) {
    sim.each_step = nullptr;
    sim.message = error.what();
    // An exception before the session has started is put down to the scenario, a later one to the
    // run. This and the step count must be read before the session is reset.
    sim.failure = sim.session->started() ? Failure::kRun : Failure::kScenario;
    sim.last_steps = sim.session->steps();
    // From here on simulator() gives null, so the state, frame and text functions return null
    // instead of pointers into a broken run.
    sim.session.reset();
    sim.outcome = Outcome::kFailed;
    return sim.outcome;
  }
  sim.each_step = nullptr;
  switch (done.state) {
    case bathysim::Advance::State::kEnded:
      // The status is stored before anything reports the end, as bathysim_exit_status hands it out
      // as soon as the outcome is kEnded.
      sim.exit_status = done.status;
      sim.outcome = Outcome::kEnded;
      break;
    case bathysim::Advance::State::kWaitingForKey: sim.outcome = Outcome::kWaiting; break;
    default: sim.outcome = Outcome::kStepsDone; break;
  }
  return sim.outcome;
}

// A call's status, or the failure of the trace or the recording during it.
bathysim_status withOutputFailure(bathysim_sim& session, bathysim_status status) {
  // The failure is taken out even when it is not reported: an error status wins over it. Over OK,
  // waiting or ended the file error wins, and the caller can still learn those from
  // bathysim_waiting and bathysim_ended.
  std::string failure = session.takeOutputFailure();
  if (failure.empty() || status < 0) return status;
  return fail(BATHYSIM_ERROR_FILE, std::move(failure));
}

// A step(0) on the way to a save: anything but the program back between
// steps means no save.
bathysim_status saveOutcome(bathysim_sim& session, Outcome outcome) {
  // Differs from outcomeStatus in that waiting and ended are errors here: BATHYSIM_OK is the one
  // result after which bathysim_save goes on.
  switch (outcome) {
    case Outcome::kStepsDone: return withOutputFailure(session, BATHYSIM_OK);
    case Outcome::kWaiting:
      return fail(BATHYSIM_ERROR_STATE, "the program waits for a key: cannot save now");
    case Outcome::kEnded: return fail(BATHYSIM_ERROR_ENDED, "the program has ended: nothing saved");
    case Outcome::kFailed: return failureStatus(session);
  }
  return BATHYSIM_ERROR_RUN;
}

// A simulator that can still take keys and steps.
bathysim_status checkRunning(const bathysim_sim* sim) {
  // The order of the tests decides the message: a failed run is named first with its cause, and
  // closed comes before ended because closing sets both. BATHYSIM_OK from here also means that the
  // session is not null, which the callers rely on.
  if (sim == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator (NULL)");
  const bathysim_sim& session = *sim;
  if (session.outcome == Outcome::kFailed) {
    return fail(BATHYSIM_ERROR_ENDED, "the run failed earlier: " + session.message);
  }
  if (session.closed) return fail(BATHYSIM_ERROR_ENDED, "the simulator is closed");
  if (session.outcome == Outcome::kEnded) {
    return fail(BATHYSIM_ERROR_ENDED, "the program has ended (after " +
                                          std::to_string(session.steps()) + " steps)");
  }
  return BATHYSIM_OK;
}

// Deletes a file only if it was not there before the call; an error while deleting is dropped, as
// the failure that led here is the one to report.
bool removeIfNew(const std::string& path, bool existed) {
  if (path.empty() || existed) return false;
  std::error_code ec;
  return fs::remove(path, ec);
}

// Checks the options, gathers them into SessionOptions, builds the session and runs its start-up.
// The caller's pointer is set only at the very end, so an early return or an exception lets the
// unique_ptr free the half-made simulator.
bathysim_status createSim(const bathysim_options* options, bathysim_sim** out) {
  if (hasControlCharacter(options->scenario)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a scenario name holds a control character");
  }
  // A null and an empty folder name both mean the current folder.
  fs::path dir = options->data_dir != nullptr && *options->data_dir != '\0' ? options->data_dir : ".";
  std::error_code ec;
  if (const std::string why = bathysim::folderTypeProblem(dir); !why.empty()) {
    return fail(BATHYSIM_ERROR_FILE, "data folder " + dir.string() + ": " + why);
  }
  bathysim::SessionOptions session(bathysim::FileStore(dir, shippedDataDirs()));
  // When the keys are used up the run has to come back as waiting, so that the caller can press
  // more, instead of ending.
  session.end_when_keys_run_out = false;
  session.trace_file = orEmpty(options->trace_file);
  session.record_file = orEmpty(options->record_file);
  // Both would fill session.keys, and the later one would replace the earlier.
  if (options->replay_file != nullptr && options->keys_file != nullptr) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a recording to play and a key script: give one of them");
  }
  // Nothing is written over the recording played or the key script.
  std::vector<bathysim::RoleFile> inputs, outputs;
  if (options->replay_file != nullptr) inputs.push_back({"the recording played", options->replay_file});
  if (options->keys_file != nullptr) inputs.push_back({"the key script", options->keys_file});
  if (!session.record_file.empty()) outputs.push_back({"the recording", session.record_file});
  if (!session.trace_file.empty()) outputs.push_back({"the trace", session.trace_file});
  // Has to come before the session is built, because that is where the outputs may be opened and
  // an input overwritten.
  if (const std::string clash = bathysim::outputClash(inputs, outputs); !clash.empty()) {
    return fail(BATHYSIM_ERROR_FILE, clash);
  }
  session.inputs = inputs;
  auto sim = std::make_unique<bathysim_sim>();
  std::string scenario = orEmpty(options->scenario);
  if (options->keys_file != nullptr) {
    const std::string path = options->keys_file;
    std::string reason;
    std::optional<std::string> text = bathysim::readFileContent(path, &reason);
    if (!text) return fail(BATHYSIM_ERROR_FILE, path + ": cannot open the key script (" + reason + ")");
    session.keys = bathysim::parseKeyScript(*text, path);
  }
  if (options->scenario_data != nullptr) {
    // The pinned file needs a name even if the caller gave none: "setup" then, so the session's
    // files answer for setup.sub with the path of the scenario made in code. A scenario called
    // "deep" is pinned as deep.sub.
    const std::string name = scenario.empty() ? "setup" : scenario;
    sim->scenario_file = std::make_unique<bathysim::api::ScenarioFile>(*options->scenario_data, name);
    session.files.pin(name + ".sub", sim->scenario_file->path());
  }
  if (options->replay_file != nullptr) {
    const std::string path = options->replay_file;
    std::string reason;
    std::optional<std::string> text = bathysim::readInputFile(path, bathysim::kRecordingInput, &reason);
    if (!text) return fail(BATHYSIM_ERROR_FILE, path + ": " + reason);
    bathysim::Recording recording = bathysim::parseRecording(*text, path);
    session.keys = std::move(recording.keys);
    // Tests for null and not for empty: an empty name given by the caller still takes precedence
    // over the scenario named in the recording.
    if (options->scenario == nullptr) scenario = recording.scenario.value_or("");
    sim->replay_steps = recording.end_steps;
  }
  session.typed_first = bathysim::promptAnswer(scenario);
  // Asked before the session exists, since it may create both files: a failed start then removes
  // what it made and leaves a file the caller already had in place.
  const bool trace_existed = !session.trace_file.empty() && fs::exists(session.trace_file, ec);
  const bool record_existed = !session.record_file.empty() && fs::exists(session.record_file, ec);
  // Copies, because the options are moved into the session below while the names are still needed
  // by the failure callbacks and the clean-up.
  const std::string trace_file = session.trace_file;
  const std::string record_file = session.record_file;

  // A trace or recording that cannot be written stops (the session removes
  // a stopped trace); the call during which it stopped says so.
  bathysim_sim* made = sim.get();
  // Holds the plain pointer, which stays good after release() since the object itself does not
  // move. Only the first failure within a call is kept, so a second one does not hide it.
  const auto outputFailed = [made](const std::string& path, const char* what, const std::string& reason) {
    if (!made->output_failure.empty()) return;
    made->output_failure =
        path + ": cannot write " + what + " (" + reason + ") after step " + std::to_string(made->steps());
  };
  session.on_trace_failure = [outputFailed, trace_file](const std::string& reason) {
    outputFailed(trace_file, "the trace", reason);
  };
  session.on_recording_failure = [outputFailed, record_file](const std::string& reason) {
    outputFailed(record_file, "the recording", reason);
  };
  // Installed once for the session's whole life; what it calls changes with each stepSession, and
  // with no callback set it does nothing.
  session.after_step = [made](const bathysim::Simulator& done) {
    if (made->each_step) made->each_step(done);
  };
  try {
    DefaultFloatingPoint default_arithmetic;
    sim->session = std::make_unique<bathysim::Session>(sim->platform, std::move(session));
  } catch (const std::exception& error) {
    // An exception from the session's constructor counts as a file error, whereas one from the
    // start-up that follows is sorted by stepSession.
    sim->failure = Failure::kFiles;
    sim->message = error.what();
    sim->outcome = Outcome::kFailed;
  }
  // Start-up, up to the first step.
  if (sim->outcome != Outcome::kFailed) stepSession(*sim, 0);
  if (sim->outcome == Outcome::kFailed) {
    // The status is made first, as it reads the message inside the simulator; the simulator then
    // goes before its files are removed.
    const bathysim_status status = failureStatus(*sim);
    sim.reset();
    removeIfNew(trace_file, trace_existed);
    removeIfNew(record_file, record_existed);
    return status;
  }
  *out = sim.release();
  return ok();
}

}  // namespace

bathysim_sim::~bathysim_sim() {
  // Nothing is left to end after a failure, a close or the program's own end.
  if (!session || session->ended()) return;
  // An exception leaving a destructor would terminate the process, so a failing close is swallowed
  // here; bathysim_close is the way to hear of it.
  try {
    DefaultFloatingPoint default_arithmetic;
    session->close();
  } catch (...) {
  }
}

namespace {

// Runs `body`, turning any exception into a status.
template <typename Body>
bathysim_status guarded(Body body) {
  return bathysim::api::guarded(BATHYSIM_ERROR_FILE, body);
}

// Null for no simulator and after a failed run. A run that ended or was closed keeps its session,
// so its last state can still be read.
const bathysim::Simulator* liveSimulator(const bathysim_sim* sim) {
  return sim != nullptr ? sim->simulator() : nullptr;
}

}  // namespace

namespace bathysim::api {
// Gives the file-local function a name other sources can link to. The leading :: is needed, as the
// plain name would find this function and recurse.
std::vector<fs::path> shippedDataDirs() { return ::shippedDataDirs(); }
}  // namespace bathysim::api

extern "C" {

const char* bathysim_version(void) { return BATHYSIM_VERSION; }

// Points into the string that later calls clear or rewrite, so a caller who wants to keep the text
// has to copy it.
const char* bathysim_last_error(void) { return bathysim::api::lastError().c_str(); }

const char* bathysim_status_name(bathysim_status status) {
  // There is no default case; a number that is no known status drops out of the switch to the text
  // below.
  switch (status) {
    case BATHYSIM_OK: return "BATHYSIM_OK";
    case BATHYSIM_WAITING: return "BATHYSIM_WAITING";
    case BATHYSIM_ENDED: return "BATHYSIM_ENDED";
    case BATHYSIM_INTERRUPTED: return "BATHYSIM_INTERRUPTED";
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

// The caller's pointer is set to null before any work, so after a failure it holds null and can be
// passed to bathysim_destroy. Null options stand for the defaults.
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

// Only queues the keys; the program takes them during a later step, and a step of 0 is enough for
// that.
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
    // One item can stand for several keys, as a quoted string does; they are queued in their
    // order.
    for (std::string& one : keys) sim->session->press(std::move(one));
    return ok();
  });
}

bathysim_status bathysim_step(bathysim_sim* sim, int64_t steps) {
  if (steps < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative number of steps");
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  return guarded([&] {
    return withOutputFailure(*sim, outcomeStatus(*sim, stepSession(*sim, steps)));
  });
}

// Each column must have room for `steps` rows. A field of three 8-byte values takes 24 bytes a
// row, so 10 steps need 240 bytes. All fields and columns are checked before the first step, so a
// bad one leaves the run where it was.
bathysim_status bathysim_run(bathysim_sim* sim, int64_t steps, const int* fields, int field_count,
                             void* const* columns, int64_t* rows_done) {
  if (rows_done != nullptr) *rows_done = 0;
  if (steps < 0 || field_count < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative count");
  if (field_count > 0 && (fields == nullptr || columns == nullptr)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "no fields or columns (NULL)");
  }
  const auto& table = bathysim::stateFields();
  // What to copy each step: where the field lies in the state, how many bytes it takes, and where
  // its next row goes.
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
    // A string field is an object with its own storage, so copying its bytes would not give the
    // caller its text.
    if (field.type == bathysim::FieldType::kString) {
      return fail(BATHYSIM_ERROR_FIELD, std::string(field.name) + " is a string, not a number");
    }
    if (columns[i] == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "a column is NULL");
    chosen.push_back({field.offset, bathysim::fieldValueSize(field.type) * static_cast<size_t>(field.count),
                      static_cast<char*>(columns[i])});
  }
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  // Declared outside the guarded body so that the count is still reported when the run waits, ends
  // or fails partway: the rows before that are filled in.
  int64_t rows = 0;
  const bathysim_status status = guarded([&] {
    auto each_step = [&](const bathysim::Simulator& done) {
      const char* record = reinterpret_cast<const char*>(&done.state);
      for (Column& column : chosen) {
        // Copies plain bytes, whatever the number type, and then moves the column's pointer to its
        // next row.
        std::memcpy(column.out, record + column.offset, column.bytes);
        column.out += column.bytes;
      }
      ++rows;
    };
    return withOutputFailure(*sim, outcomeStatus(*sim, stepSession(*sim, steps, each_step)));
  });
  if (rows_done != nullptr) *rows_done = rows;
  return status;
}

// May be called again: a second close changes nothing and returns OK, and so does closing a failed
// run. A program that ended by itself keeps its own exit status.
bathysim_status bathysim_close(bathysim_sim* sim) {
  if (sim == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator (NULL)");
  return guarded([&] {
    if (!sim->closed && sim->session && sim->outcome != Outcome::kEnded) {
      DefaultFloatingPoint default_arithmetic;
      sim->session->close();
      sim->exit_status = 0;
      sim->outcome = Outcome::kEnded;
    }
    sim->closed = true;
    return withOutputFailure(*sim, ok());
  });
}

// Saves by typing as a user would: earlier keys are worked off with a step of 0, then "=", the
// name and Enter are pressed and worked off the same way. No simulation step is asked for.
bathysim_status bathysim_save(bathysim_sim* sim, const char* name) {
  if (name == nullptr || *name == '\0') return fail(BATHYSIM_ERROR_ARGUMENT, "no name to save as");
  if (hasControlCharacter(name)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a name to save as holds a control character");
  }
  if (std::strlen(name) > bathysim::kSaveNameLength) {
    return fail(BATHYSIM_ERROR_ARGUMENT, std::string(name) + ": name too long: " +
                                             std::to_string(bathysim::kSaveNameLength) + " characters at most");
  }
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  bathysim_sim& session = *sim;
  return guarded([&] {
    // The keys pressed already come first: the save is made after them.
    if (bathysim_status status = saveOutcome(session, stepSession(session, 0)); status != BATHYSIM_OK) return status;
    // The "=" would be the key that stops the fast run, and the letters of the name would then be
    // taken as commands of their own.
    if (session.simulator()->state.fast_run == 1) {
      return fail(BATHYSIM_ERROR_STATE, "the fast run is on: a key stops it before a save");
    }
    std::vector<std::string> keys{"="};
    // The name goes through key script items, so it is turned into keys by the same parser that
    // bathysim_press uses.
    for (const std::string& item : bathysim::keyScriptItemsForText(name)) {
      for (std::string& key : bathysim::parseKeyItem(item)) keys.push_back(std::move(key));
    }
    keys.emplace_back("\r");
    for (std::string& key : keys) session.session->press(std::move(key));
    if (bathysim_status status = saveOutcome(session, stepSession(session, 0)); status != BATHYSIM_OK) return status;
    // The session is still there after BATHYSIM_OK from saveOutcome. An empty message means the
    // save was made; any other text is the reason it was refused.
    const std::string& problem = session.simulator()->save_message;
    // The caller hears of a refusal as the call's error: the next Esc quits.
    session.simulator()->prompt_row_message_shown = false;
    if (!problem.empty()) return fail(BATHYSIM_ERROR_FILE, std::string(name) + ": " + problem);
    return ok();
  });
}

// The function has the name of the struct and hides it, hence the word "struct" in the signatures
// and the SnapshotHandle alias for new. The caller owns the result and gives it back to
// bathysim_snapshot_free.
bathysim_status bathysim_snapshot(const bathysim_sim* sim, struct bathysim_snapshot** snapshot) {
  if (snapshot == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no place for the snapshot (NULL)");
  *snapshot = nullptr;
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  return guarded([&] {
    *snapshot = new SnapshotHandle{sim->session->snapshot()};
    return ok();
  });
}

// Works only on a simulator that can still run: one that ended, failed or was closed is not
// brought back by a snapshot.
bathysim_status bathysim_restore(bathysim_sim* sim, const struct bathysim_snapshot* snapshot) {
  if (snapshot == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no snapshot (NULL)");
  if (bathysim_status status = checkRunning(sim); status != BATHYSIM_OK) return status;
  return guarded([&] {
    const std::string problem = sim->session->restore(snapshot->taken);
    if (!problem.empty()) return fail(BATHYSIM_ERROR_STATE, "cannot restore the snapshot: " + problem);
    // The outcome belongs to this layer and not to the session, so it is set from the snapshot;
    // otherwise bathysim_waiting would answer for the moment before the restore.
    sim->outcome = snapshot->taken.waiting_for_key ? Outcome::kWaiting : Outcome::kStepsDone;
    return ok();
  });
}

size_t bathysim_snapshot_size(const struct bathysim_snapshot* snapshot) {
  return snapshot != nullptr ? snapshot->taken.bytes() : 0;
}

void bathysim_snapshot_free(struct bathysim_snapshot* snapshot) { delete snapshot; }

int64_t bathysim_steps(const bathysim_sim* sim) { return sim != nullptr ? sim->steps() : 0; }

int bathysim_waiting(const bathysim_sim* sim) {
  return sim != nullptr && sim->outcome == Outcome::kWaiting ? 1 : 0;
}

// A failed run counts as ended too; the exit status tells them apart only in part, as a program
// may also end with 1.
int bathysim_ended(const bathysim_sim* sim) {
  if (sim == nullptr) return 0;
  return sim->outcome == Outcome::kEnded || sim->outcome == Outcome::kFailed ? 1 : 0;
}

// Gives -1 while the run can go on, 1 after a failure, 0 after bathysim_close, and otherwise the
// program's own status.
int bathysim_exit_status(const bathysim_sim* sim) {
  if (sim == nullptr) return -1;
  if (sim->outcome == Outcome::kFailed) return 1;
  return sim->outcome == Outcome::kEnded ? sim->exit_status : -1;
}

int64_t bathysim_replay_steps(const bathysim_sim* sim) { return sim != nullptr ? sim->replay_steps : -1; }

int bathysim_field_count(void) { return static_cast<int>(bathysim::stateFields().size()); }

const bathysim_field* bathysim_field_at(int index) {
  // Built on the first call and never changed afterwards, so the pointers handed out stay good and
  // can be kept.
  static const std::vector<bathysim_field> table = [] {
    std::vector<bathysim_field> made;
    for (const bathysim::StateField& field : bathysim::stateFields()) {
      // The type is cast number for number, so the values of FieldType and bathysim_type have to
      // stay in step.
      made.push_back({field.name, static_cast<bathysim_type>(field.type), field.offset, field.count,
                      field.columns, field.unit, field.meaning});
    }
    return made;
  }();
  if (index < 0 || static_cast<size_t>(index) >= table.size()) {
    // Called for the message it leaves in the last error; the status is dropped because this
    // function reports by null.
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

// Points into the running simulator and is no copy: the values change with each step, and the
// pointer must not be used after the run fails or the simulator is destroyed.
const void* bathysim_state(const bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  return live != nullptr ? &live->state : nullptr;
}

// A bad field number leaves a message in the last error, while a missing state gives null without
// one.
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
  // The message was already set by bathysim_field_at, so only the status is returned.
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

// The address of the first row's first cell, inside the live frame like the pixels of
// bathysim_frame.
const uint8_t* bathysim_text_cells(const bathysim_sim* sim) {
  const bathysim::Simulator* live = liveSimulator(sim);
  return live != nullptr ? live->term.frame().text[0].data() : nullptr;
}

// Makes the text anew from the present frame and keeps it in the simulator, so the pointer lasts
// until the next call or the destroy. It gives null both without a live run and when making the
// text throws.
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
