// Test rig helpers.
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace bathysim::testing {

const Font& testFont() {
  // A function-local static is built on the first call, and the reference stays valid until the
  // program exits.
  static const Font font = Font::loadSystemFont();
  return font;
}

// Members initialise in declaration order, so the backend exists before the terminal that uses it,
// and the terminal before the simulator.
Rig::Rig(FileStore files) : term(backend, testFont()), sim(term, std::move(files)) {}

namespace {

// Row and column count from 1, so both must be at least 1. Text stops at the right edge: length 5
// from the second-last column gives 2 characters.
std::string textOf(const FrameBuffer& frame, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length && c <= kTextColumns; ++c) {
    out.push_back(static_cast<char>(frame.text[row - 1][c - 1]));
  }
  return out;
}

SessionOptions scriptedOptions(std::vector<ScriptedKey> keys, FileStore files,
                               const std::function<void(SessionOptions&)>& adjust) {
  SessionOptions options(std::move(files));
  options.keys = std::move(keys);
  // Runs last, so it can override the scripted keys; an empty function is skipped because calling
  // it would throw.
  if (adjust) adjust(options);
  return options;
}

}  // namespace

std::string Rig::text(int row, int column, int length) const { return textOf(term.frame(), row, column, length); }

ScriptedRun::ScriptedRun(std::vector<ScriptedKey> keys, FileStore files,
                         const std::function<void(SessionOptions&)>& adjust)
    : session(backend, scriptedOptions(std::move(keys), std::move(files), adjust)) {}

int ScriptedRun::run() {
  Advance done;
  do {
    // Only the final step's status survives the loop.
    done = session.advance();
  } while (done.state != Advance::State::kEnded);
  return done.status;
}

std::string ScriptedRun::text(int row, int column, int length) const {
  return textOf(session.simulator().term.frame(), row, column, length);
}

FileStore storeIn(const std::string& dir) { return FileStore(dir, {}); }

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bathysim-test-XXXXXX").string();
  // mkdtemp rewrites the X's in place, so it needs a writable buffer; failure gives an empty
  // string.
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

FileStore seaStore() { return FileStore(makeTempDir(), {BATHYSIM_TEST_DATA_DIR}); }

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration order is unspecified, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bathysim::testing
