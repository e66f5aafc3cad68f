// Test rig: a simulator on the headless backend with the system font, so a
// test can drive routines and look at the screen and the text grid.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "session/session.h"
#include "state/simulator.h"

namespace bathysim::testing {

// The system console font, loaded once per test program.
const Font& testFont();

struct Rig {
  explicit Rig(FileStore files = FileStore());
  HeadlessBackend backend;
  Terminal term;
  Simulator sim;
  SimState& s() { return sim.state; }
  // The text of row `row` (1..30), columns `column`..`column + length - 1`.
  std::string text(int row, int column, int length) const;
  int pixel(int x, int y) const { return term.frame().at(x, y); }
};

// A whole run on the virtual clock, as the runner makes one: the session on
// the headless backend, its keys scripted (`adjust` may set more options).
struct ScriptedRun {
  ScriptedRun(std::vector<ScriptedKey> keys, FileStore files,
              const std::function<void(SessionOptions&)>& adjust = {});
  HeadlessBackend backend;
  Session session;
  Simulator& sim() { return session.simulator(); }
  SimState& s() { return session.simulator().state; }
  // Advances until the run ends and gives its exit status (a RunFailure
  // passes out).
  int run();
  // The text of row `row` (1..30), columns `column`..`column + length - 1`.
  std::string text(int row, int column, int length) const;
};

// A FileStore reading and writing in `dir` only.
FileStore storeIn(const std::string& dir);
// A fresh empty temporary folder for one test.
std::string makeTempDir();
// A FileStore over the shipped data, its working folder (where saves land) a
// fresh temporary folder.
FileStore seaStore();
// The names of the entries in `dir`, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir);

}  // namespace bathysim::testing
