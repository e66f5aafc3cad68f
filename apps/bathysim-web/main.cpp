// bathysim on a web page (emscripten). With no arguments, or with
// "--scenario NAME", it runs the simulator in real time on the page's canvas
// (backends/web/web_backend.h); saves go to /saves, the page's file store, kept
// in the browser. With "--keys FILE --steps N [--scenario NAME]" it runs
// exactly as bathysim-run does, on the virtual clock, leaves the final frame
// on the canvas and hands the page the state trace. In real time,
// "--record FILE" records the session as a key script (flushed line by line
// into the file store), "--replay FILE [--speed X] [--at N]" debriefs a
// recording (page_debrief.h: the page goes to any step, plays and pauses,
// and takes over at the step shown, recorded where the page asks), and
// "--trace yes" hands the page the trace of every step when the session
// ends. The page switches the sound on and off (bathysim_sound); on the
// virtual clock "--audio yes" hands the page
// the run's sound as bathysim-run --audio writes it (page_sound.h).
//
// The page calls in to take a screenshot, to check a file the user opened,
// to read the key card and the screen colours; failures and warnings are
// handed to the page in words.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/web/web_backend.h"
#include "commands/key_card.h"
#include "platform/device_failure.h"
#include "platform/files/file_store.h"
#include "platform/frame_buffer.h"
#include "platform/image/png_writer.h"
#include "platform/image/text_grid.h"
#include "platform/keys/key_script.h"
#include "scenario/scenario_files.h"
#include "session/recording_reader.h"
#include "session/session.h"
#include "session/trace_writer.h"
#include "state/simulator.h"
#include "page_debrief.h"
#include "page_loop.h"
#include "page_sound.h"

namespace {

using namespace bathysim;
namespace fs = std::filesystem;

constexpr const char* kCanvas = "#canvas";
constexpr const char* kSavesDir = "/saves";
constexpr const char* kDataDir = "/share/bathysim";

// The frame the page's screenshot button takes: the running terminal's, and
// once the run has ended, a copy of its last one.
const Terminal* g_terminal = nullptr;
FrameBuffer g_last_frame;
bool g_started = false;
PageSound g_sound;

const FrameBuffer& frameOnShow() { return g_terminal != nullptr ? g_terminal->frame() : g_last_frame; }

void pageTerminalReady(Simulator& sim) {
  g_terminal = &sim.term;
  g_started = true;
}

void pageTerminalDone(const Simulator& sim) {
  g_last_frame = sim.term.frame();
  g_terminal = nullptr;
}

EM_JS(void, page_failure, (const char* message), {
  if (Module.bathysimFailure) Module.bathysimFailure(UTF8ToString(message));
});

EM_JS(void, page_warning, (const char* message), {
  if (Module.bathysimWarning) Module.bathysimWarning(UTF8ToString(message));
});

EM_JS(void, page_dive_started, (), {
  if (Module.bathysimDiveStarted) Module.bathysimDiveStarted();
});

EM_JS(void, page_ended, (int status), {
  if (Module.bathysimEnded) Module.bathysimEnded(status);
});

EM_JS(void, page_virtual_run_done, (const char* trace, size_t length, double run_ms), {
  if (Module.bathysimVirtualRunDone) Module.bathysimVirtualRunDone(UTF8ToString(trace, length), run_ms);
});

EM_JS(void, page_trace, (const char* trace, size_t length), {
  window.bathysimTrace = UTF8ToString(trace, length);
});

// The page's files: the person's own (the file store), then the shipped
// ones.
FileStore pageFiles() { return FileStore(kSavesDir, {kDataDir}); }

// A message in the words of the page: its folders named as the person
// knows them.
std::string pageWords(std::string message) {
  const std::pair<std::string_view, std::string_view> kNames[] = {
      {"(looked in /saves, /share/bathysim)", "(looked in your files and among the shipped scenarios)"},
      {"(looked in /run)", "(looked among the shipped scenarios)"},
      {"/run/", ""},
      {"/saves/", ""},
      {"/share/bathysim/", ""},
  };
  for (const auto& [folder, name] : kNames) {
    for (size_t at = message.find(folder); at != std::string::npos; at = message.find(folder, at + name.size())) {
      message.replace(at, folder.size(), name);
    }
  }
  return message;
}

std::string readWhole(const std::string& path) {
  std::optional<std::string> content = readFileContent(path);
  if (!content) throw RunFailure(path + ": cannot open the file");
  return std::move(*content);
}

struct PageOptions {
  double pace = kDefaultFastRunPace;  // "--pace N"; 0 runs the steps back to back
  std::string scenario;
  std::string keys_file;
  std::string keys_name;  // "--keys-name NAME": the script as the person named it, for messages
  int64_t steps = -1;
  std::string trace;  // "no": the virtual-clock run keeps no trace; "yes": the real-time one keeps it
  std::string record_file;
  std::string replay_file;
  double speed = 1;
  int64_t at = -1;  // "--at N": the recording's debrief opens paused at step N
  bool audio = false;  // "--audio yes": the virtual-clock run's sound
};

PageOptions parseArguments(int argc, char** argv) {
  PageOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--scenario") options.scenario = value;
    else if (option == "--keys") options.keys_file = value;
    else if (option == "--keys-name") options.keys_name = value;
    else if (option == "--steps") options.steps = std::stoll(value);
    else if (option == "--trace") options.trace = value;
    else if (option == "--record") options.record_file = value;
    else if (option == "--replay") options.replay_file = value;
    else if (option == "--speed") options.speed = std::atof(value.c_str()) > 0 ? std::atof(value.c_str()) : 1.0;
    else if (option == "--at") options.at = std::max<int64_t>(0, std::atoll(value.c_str()));
    else if (option == "--pace") options.pace = std::max(0.0, std::atof(value.c_str()));
    else if (option == "--audio") options.audio = value == "yes";
  }
  return options;
}

// Real time on the canvas, the saves in the page's file store: the session
// runs on the page's loop, after main has returned.
PageLoop* g_loop = nullptr;
// A recording's debrief, until it is taken over (its session then goes on
// on the page's loop).
std::unique_ptr<PageDebrief> g_debrief;
double g_pace = kDefaultFastRunPace;
std::string g_trace;

EM_JS(void, page_take_over_key, (), {
  if (Module.bathysimTakeOverKey) Module.bathysimTakeOverKey();
});

// The canvas and its keys: the live dive's, or, during a debrief, the
// operator's wish to take over (the key does nothing else).
WebBackend& pageCanvas() {
  static WebBackend backend(kCanvas, [](std::string key) {
    if (g_debrief) {
      page_take_over_key();
      return;
    }
    if (g_loop != nullptr) g_loop->press(std::move(key));
  });
  return backend;
}

PageLoop& pageLoop(bool keep_trace) {
  static PageLoop loop(
      pageCanvas(),
      [keep_trace](int status) {
        if (keep_trace) page_trace(g_trace.data(), g_trace.size());
        page_ended(status);
      },
      [](const std::string& message) {
        g_terminal = nullptr;  // gone with the failed run
        page_failure(pageWords(message).c_str());
      });
  g_loop = &loop;
  return loop;
}

SessionOptions interactiveOptions(const PageOptions& options) {
  SessionOptions session(pageFiles());
  session.clock = SessionClock::kWall;
  session.fast_run_pace = options.pace;
  session.record_file = options.record_file;
  session.on_recording_failure = [](const std::string& reason) {
    page_failure(("The recording stopped: " + reason).c_str());
  };
  // An unreadable scenario is shown on the panel and "input file:" asked
  // again; the page shows the message in words too.
  session.on_unreadable_scenario = [](const std::string& message) { page_failure(pageWords(message).c_str()); };
  session.after_start = [](const Simulator&) { page_dive_started(); };
  // Warnings go into the page's banner (and, by the session, the title).
  session.on_warning = [](const std::string& message) { page_warning(pageWords(message).c_str()); };
  const bool keep_trace = options.trace == "yes";
  session.after_step = [keep_trace](const Simulator& done) {
    // A debrief's trace is the dive taken over's, from the step taken over.
    if (keep_trace && !g_debrief) appendTraceLine(g_trace, done.state, done.steps_completed);
    // The sound follows the live dive and a debrief's play, not the steps
    // a seek runs through.
    if (!g_debrief || g_debrief->playingSteps()) g_sound.afterStep(done.state);
  };
  session.after_run = pageTerminalDone;
  return session;
}

void runInteractive(const PageOptions& options) {
  SessionOptions session = interactiveOptions(options);
  // The page chose the scenario: typed at the prompt as the operator would.
  if (!options.scenario.empty()) session.typed_first = promptAnswer(options.scenario);
  auto running = std::make_unique<Session>(pageCanvas(), std::move(session));
  pageTerminalReady(running->simulator());
  pageLoop(options.trace == "yes").start(std::move(running));
}

// A recording opened: its debrief, playing from the start at the speed
// asked, or paused at "--at N".
void runDebrief(const PageOptions& options) {
  const Recording recording = parseRecording(readWhole(options.replay_file), options.replay_file);
  SessionOptions session = interactiveOptions(options);
  // The dive taken over is recorded from the take-over (its keys before it
  // included).
  session.record_file.clear();
  std::unique_ptr<DebriefTimeline> timeline;
  try {
    timeline = std::make_unique<DebriefTimeline>(pageCanvas(), session, recording);
  } catch (const RunFailure& failure) {
    // As the window and the runner refuse it.
    throw RunFailure(options.replay_file + ": cannot replay: " + failure.what());
  }
  const std::string warning = missingScenarioWarning(recording, options.replay_file);
  if (!warning.empty()) page_warning(pageWords(warning).c_str());
  pageTerminalReady(timeline->session().simulator());
  g_debrief = std::make_unique<PageDebrief>(pageCanvas(), std::move(timeline));
  pageLoop(options.trace == "yes");
  if (options.at >= 0) {
    g_debrief->seek(static_cast<double>(options.at));
  } else {
    g_debrief->play(options.speed);
  }
}

// The virtual clock, as bathysim-run: a working folder holding the shipped
// files, the key script, the trace of every step.
int runVirtual(const PageOptions& options) {
  const std::string work = "/run";
  fs::create_directories(work);
  for (const fs::directory_entry& entry : fs::directory_iterator(kDataDir)) {
    fs::copy_file(entry.path(), work / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  const std::string& keys_name = options.keys_name.empty() ? options.keys_file : options.keys_name;
  HeadlessBackend backend;
  // The copies of the shipped files are the run's only folder.
  SessionOptions session(FileStore(work, {}));
  session.keys = parseKeyScript(readWhole(options.keys_file), keys_name);
  session.typed_first = promptAnswer(options.scenario);
  session.stop_after_steps = options.steps;
  session.on_warning = [](const std::string& message) { page_warning(pageWords(message).c_str()); };
  std::string trace;
  PageSoundFile sound(options.audio);
  session.after_step = [&](const Simulator& done) {
    if (options.trace != "no") appendTraceLine(trace, done.state, done.steps_completed);
    sound.afterStep(done.state);
  };
  double run_ms = 0;
  const double started_ms = emscripten_get_now();
  session.after_run = [&](const Simulator& done) {
    run_ms = emscripten_get_now() - started_ms;
    // The final frame goes onto the canvas the way the real-time page shows it.
    WebBackend display(kCanvas, nullptr);
    display.attach(done.term.frame());
    display.showNow();
    pageTerminalDone(done);
  };
  Session run(backend, std::move(session));
  pageTerminalReady(run.simulator());
  Advance done;
  do {
    done = run.advance(run.simulator().steps_completed + 4096);  // in blocks, as bathysim-run
  } while (done.state != Advance::State::kEnded);
  const int status = done.status;
  sound.handOver();
  page_virtual_run_done(trace.data(), trace.size(), run_ms);
  return status;
}

}  // namespace

extern "C" {

// Writes the frame on show to `path` as PNG; "" or the reason it failed.
EMSCRIPTEN_KEEPALIVE const char* bathysim_screenshot(const char* path) {
  static std::string problem;
  problem = !g_started ? "the simulator has not started" : writePng(frameOnShow(), path);
  return problem.c_str();
}

// Whether the file at `path` (named `name` for messages) reads as the
// scenario or seafloor it is, by start-up's own rule: "" or the reason.
EMSCRIPTEN_KEEPALIVE const char* bathysim_check_file(const char* path, const char* name) {
  static std::string problem;
  problem.clear();
  try {
    problem = subFileProblem(readWhole(path), name);
  } catch (const RunFailure& failure) {
    problem = failure.what();
  } catch (const std::exception& failure) {
    problem = std::string(name) + ": " + failure.what();
  }
  return problem.c_str();
}

// The text grid of the frame on show, in UTF-8, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* bathysim_text_grid() {
  static std::string grid;
  grid = !g_started ? "" : textGridUtf8(frameOnShow());
  return grid.c_str();
}

// Switches the real-time sound on (1) or off (0), from the next step on.
EMSCRIPTEN_KEEPALIVE void bathysim_sound(int on) { g_sound.switchTo(on != 0); }

// The 16 screen colours as 0xRRGGBB, for the page to draw the frames with.
EMSCRIPTEN_KEEPALIVE const uint32_t* bathysim_palette() { return kVgaPalette.data(); }

// The key card in the page's words, one row a line (keyCardForPage).
EMSCRIPTEN_KEEPALIVE const char* bathysim_key_card() {
  static const std::string card = keyCardForPage();
  return card.c_str();
}

// One turn of the page's loop (page_loop.h) or of the debrief, set by
// itself.
EMSCRIPTEN_KEEPALIVE void bathysim_page_turn() {
  if (g_debrief) g_debrief->turn();
  else if (g_loop != nullptr) g_loop->turn();
}

// The debrief: go to a step, play at a speed (1 to 100 times the
// recording's own pace), pause.
EMSCRIPTEN_KEEPALIVE void bathysim_debrief_seek(double step) {
  if (g_debrief) g_debrief->seek(step);
}
EMSCRIPTEN_KEEPALIVE void bathysim_debrief_play(double speed) {
  if (g_debrief) g_debrief->play(speed);
}
EMSCRIPTEN_KEEPALIVE void bathysim_debrief_pause() {
  if (g_debrief) g_debrief->pause();
}

// The dive's depth after each step the scout has run, from step 1 on.
EMSCRIPTEN_KEEPALIVE const float* bathysim_debrief_depths() {
  return g_debrief ? g_debrief->timeline().depths().data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE double bathysim_debrief_depth_count() {
  return g_debrief ? static_cast<double>(g_debrief->timeline().depths().size()) : 0;
}

// The dive's marks found so far, one a line: kind, step, detail (tabs
// between).
EMSCRIPTEN_KEEPALIVE const char* bathysim_debrief_marks() {
  static std::string text;
  text.clear();
  if (!g_debrief) return "";
  for (const DebriefMark& mark : g_debrief->timeline().marks()) {
    text += mark.kind + "\t" + std::to_string(mark.step) + "\t" + mark.detail + "\n";
  }
  return text.c_str();
}

// The snapshots kept: how many, their bytes, the steps between them (for
// the page's figures).
EMSCRIPTEN_KEEPALIVE const char* bathysim_debrief_figures() {
  static std::string text;
  if (!g_debrief) return "";
  const DebriefTimeline& timeline = g_debrief->timeline();
  text = "{\"snapshots\":" + std::to_string(timeline.snapshotCount()) +
         ",\"bytes\":" + std::to_string(timeline.snapshotBytes()) +
         ",\"spacing\":" + std::to_string(timeline.snapshotSpacing()) +
         ",\"scouted\":" + (timeline.scouted() ? "true" : "false") + "}";
  return text.c_str();
}

// Takes over the debrief at the step shown: the dive goes on live, recorded
// into `record_path` when it is not "" (the recording's keys before that
// step, then the operator's). "" or why it could not be recorded.
EMSCRIPTEN_KEEPALIVE const char* bathysim_debrief_take_over(const char* record_path) {
  static std::string problem;
  problem.clear();
  if (!g_debrief) return "";
  std::optional<Session::TakeOverRecording> record;
  if (*record_path != 0) {
    record.emplace();
    record->file = record_path;
  }
  try {
    std::unique_ptr<Session> session = g_debrief->takeOver(std::move(record));
    session->simulator().fast_run_pace = g_pace;
    g_debrief.reset();
    g_loop->start(std::move(session));
  } catch (const RunFailure& failure) {
    problem = pageWords(failure.what());
  }
  return problem.c_str();
}

// The version of bathysim, shown at the foot of the page.
EMSCRIPTEN_KEEPALIVE const char* bathysim_version() { return BATHYSIM_VERSION; }

}  // extern "C"

int main(int argc, char** argv) {
  const PageOptions options = parseArguments(argc, argv);
  int status = 0;
  try {
    if (options.keys_file.empty()) {
      // The page's loop goes on after main has returned.
      g_pace = options.pace;
      if (options.replay_file.empty()) runInteractive(options);
      else runDebrief(options);
      return 0;
    }
    status = runVirtual(options);
  } catch (const RunFailure& failure) {
    g_terminal = nullptr;  // gone with the failed run
    page_failure(pageWords(failure.what()).c_str());
    return 1;
  } catch (const std::exception& failure) {
    g_terminal = nullptr;
    page_failure(pageWords(failure.what()).c_str());
    return 1;
  }
  page_ended(status);
  return status;
}
