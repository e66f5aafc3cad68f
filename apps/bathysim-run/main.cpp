// bathysim-run: the headless runner. It runs the simulator's own start-up,
// main cycle, commands and step against a scripted keyboard and a virtual
// clock, and writes the state trace, the text grid and screenshots.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/simulator.h"
#include "core/startup.h"
#include "core/trace_writer.h"
#include "terminal/headless_backend.h"
#include "terminal/key_script.h"
#include "terminal/png_writer.h"
#include "terminal/text_grid.h"

namespace {

using namespace bathysim;

constexpr const char* kUsage =
    "usage: bathysim-run --steps N [--dir DIR] [--scenario NAME] [--keys FILE]\n"
    "                    [--trace FILE] [--screenshot FILE.png] [--text FILE]\n"
    "                    [--frames DIR --every K]\n";

struct Options {
  int64_t steps = -1;
  std::string dir = ".";
  std::string scenario;
  std::string keys_file;
  std::string trace_file;
  std::string screenshot_file;
  std::string text_file;
  std::string frames_dir;
  int64_t every = 0;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int64_t parseCount(const std::string& option, const std::string& text, int64_t minimum) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw UsageError(option + " needs a whole number of at least " + std::to_string(minimum) +
                     ", not \"" + text + "\"");
  }
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (i + 1 >= argc) throw UsageError("missing value after " + option);
    const std::string value = argv[++i];
    if (option == "--steps") options.steps = parseCount(option, value, 0);
    else if (option == "--dir") options.dir = value;
    else if (option == "--scenario") options.scenario = value;
    else if (option == "--keys") options.keys_file = value;
    else if (option == "--trace") options.trace_file = value;
    else if (option == "--screenshot") options.screenshot_file = value;
    else if (option == "--text") options.text_file = value;
    else if (option == "--frames") options.frames_dir = value;
    else if (option == "--every") options.every = parseCount(option, value, 1);
    else throw UsageError("unknown option " + option);
  }
  if (options.steps < 0) throw UsageError("--steps N is required");
  if (options.frames_dir.empty() != (options.every == 0)) {
    throw UsageError("--frames and --every go together");
  }
  return options;
}

std::string readKeyScriptFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RunFailure(path + ": cannot open the key script");
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Trace lines are gathered in a buffer and written in large pieces.
class TraceFile {
 public:
  explicit TraceFile(const std::string& path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw RunFailure(path + ": cannot create the trace file");
    buffer_.reserve(kFlushSize * 2);
  }
  ~TraceFile() { close(); }
  bool enabled() const { return file_ != nullptr; }
  void add(const SimState& s, int64_t step) {
    appendTraceLine(buffer_, s, step);
    if (buffer_.size() >= kFlushSize) flush();
  }
  void close() {
    if (file_ == nullptr) return;
    flush();
    std::fclose(file_);
    file_ = nullptr;
  }

 private:
  static constexpr size_t kFlushSize = 1 << 20;
  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
  std::FILE* file_ = nullptr;
  std::string buffer_;
};

void writeFrame(const FrameBuffer& frame, const std::string& path) {
  const std::string problem = writePng(frame, path);
  if (!problem.empty()) throw RunFailure(path + ": " + problem);
}

int run(const Options& options, const char* argv0) {
  std::vector<ScriptedKey> keys;
  if (!options.keys_file.empty()) {
    keys = parseKeyScript(readKeyScriptFile(options.keys_file), options.keys_file);
  }
  const Font font = Font::loadSystemFont();
  TraceFile trace(options.trace_file);
  if (!options.frames_dir.empty()) std::filesystem::create_directories(options.frames_dir);

  int64_t steps_completed = 0;
  HeadlessBackend backend(std::move(keys), &steps_completed);
  std::vector<std::string> answer;
  for (const char c : options.scenario) answer.emplace_back(1, c);
  answer.emplace_back("\r");
  backend.typeFirst(answer);

  Terminal term(backend, font);
  Simulator sim(term, FileStore::forProgram(argv0, options.dir));
  sim.stop_after_steps = options.steps;
  sim.after_step = [&](const Simulator& done) {
    steps_completed = done.steps_completed;
    if (trace.enabled()) trace.add(done.state, done.steps_completed);
    if (options.every > 0 && done.steps_completed % options.every == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "step_%06lld.png",
                    static_cast<long long>(done.steps_completed));
      writeFrame(done.term.frame(), (std::filesystem::path(options.frames_dir) / name).string());
    }
  };

  const int status = runProgram(sim);
  trace.close();
  if (!options.screenshot_file.empty()) writeFrame(term.frame(), options.screenshot_file);
  if (!options.text_file.empty()) {
    std::ofstream out(options.text_file, std::ios::binary | std::ios::trunc);
    out << textGridUtf8(term.frame());
    if (!out) throw RunFailure(options.text_file + ": cannot write the text grid");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    return run(options, argv[0]);
  } catch (const UsageError& error) {
    std::cerr << "bathysim-run: " << error.what() << "\n" << kUsage;
    return 2;
  } catch (const RunFailure& failure) {
    std::cerr << "bathysim-run: " << failure.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "bathysim-run: " << error.what() << "\n";
    return 1;
  }
}
