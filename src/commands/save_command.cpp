// The save command: asks for a name on the prompt row and writes the
// current situation as a scenario file in the working folder. A failed or
// refused save leaves every file as it was, says why on the prompt row and
// lets the run go on; a save that worked is confirmed outside the panel
// (the window's title). Esc at the prompt cancels, as an empty answer does.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>

#include "commands/save_command.h"

#include "platform/files/file_names.h"
#include "platform/files/output_files.h"
#include "scenario/scenario_files.h"
#include "scenario/scenario_layout.h"

namespace bathysim {

namespace {

namespace fs = std::filesystem;

constexpr int kPromptRow = 26;
constexpr int kPromptColumn = 55;
constexpr size_t kPromptWidth = 26;  // columns 55..80

void clearPromptRow(Terminal& t) {
  t.locate(kPromptRow, kPromptColumn);
  t.printText(std::string(kPromptWidth, ' '));
}

bool allNumbersFinite(const SimState& s) {
  bool finite = true;
  visitScenarioItems(
      s,
      [&](int, std::string_view, int, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) {
          if (!std::isfinite(value)) finite = false;
        }
      },
      [](int) {});
  return finite;
}

// Why the state cannot be saved as `file_name` ("" when it can).
std::string refusal(const Simulator& sim, const std::string& file_name) {
  const SimState& s = sim.state;
  // The name is the operator's own, but it names a file in the working
  // folder and nothing else.
  const std::string problem = fileNameProblem(file_name);
  if (!problem.empty()) return problem;
  // The running scenario keeps reading its seafloor; never replace it, by
  // whatever name or link the operator reaches it. Nor take its name in the
  // working folder when the seafloor lies in a data folder: the scenario
  // would hide the seafloor from every later run.
  const std::optional<fs::path> seafloor = sim.files.find(s.seafloor_name + ".sub");
  std::error_code ec;
  if (file_name == s.seafloor_name + ".sub" ||
      (seafloor && fs::equivalent(sim.files.workDir() / diskFileName(file_name), *seafloor, ec))) {
    return file_name + " is the seafloor";
  }
  // Nor replace a file the program reads or writes meanwhile (the trace
  // would go on into a file no longer under its name).
  const fs::path target = sim.files.workDir() / diskFileName(file_name);
  for (const RoleFile& own : sim.own_files) {
    if (sameFile(target, own.path) || (!isStreamTarget(own.path) && sameName(target, own.path))) {
      return file_name + " is " + own.role;
    }
  }
  // A file that cannot be read back would lose the run just the same.
  if (!allNumbersFinite(s)) return "cannot save a NaN or inf";
  return "";
}

}  // namespace

std::string saveFailureMessage(const std::string& file_name, const std::string& reason) {
  if (reason == "cannot write") return "cannot write " + file_name;
  std::string message = file_name + ": " + reason;
  // A long name gives up its ".sub" before the reason is cut.
  const size_t dot = file_name.rfind(".sub");
  if (message.size() > kPromptWidth && dot != std::string::npos && dot + 4 == file_name.size())
    message = file_name.substr(0, dot) + ": " + reason;
  return message;
}

void saveScenario(Simulator& sim) {
  Terminal& t = sim.term;
  t.setColor(15);
  t.locate(kPromptRow, kPromptColumn);
  sim.awaiting = Awaiting::kSaveName;
}

void saveScenarioAs(Simulator& sim, const std::string& answer) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  s.save_name = answer;
  if (s.save_name.empty()) {
    sim.save_message.clear();
    sim.prompt_row_message_shown = false;
    clearPromptRow(t);
    return;
  }
  s.save_name = s.save_name.substr(0, kSaveNameLength);
  const std::string file_name = s.save_name + ".sub";
  std::string problem = refusal(sim, file_name);
  if (problem.empty()) {
    const std::string reason = sim.files.writeAtomically(file_name, formatScenario(s));
    if (!reason.empty()) problem = saveFailureMessage(file_name, reason);
  }
  if (problem.empty()) t.notify("saved " + file_name);
  sim.save_message = problem.substr(0, kPromptWidth);
  sim.prompt_row_message_shown = !sim.save_message.empty();
  clearPromptRow(t);
  if (!sim.save_message.empty()) {
    t.locate(kPromptRow, kPromptColumn);
    t.printText(sim.save_message);
  }
}

void showOnPromptRow(Simulator& sim, const std::string& message) {
  Terminal& t = sim.term;
  // Shown in the middle of whatever the program is doing: the cursor and
  // the colour are put back afterwards.
  const int row = t.cursorRow();
  const int column = t.cursorColumn();
  const int colour = t.color();
  sim.save_message = message.substr(0, kPromptWidth);
  t.setColor(15);
  clearPromptRow(t);
  t.locate(kPromptRow, kPromptColumn);
  t.printText(sim.save_message);
  t.setColor(colour);
  t.locate(row, column);
}

bool dismissPromptRowMessage(Simulator& sim) {
  if (!sim.prompt_row_message_shown) return false;
  Terminal& t = sim.term;
  const int row = t.cursorRow();
  const int column = t.cursorColumn();
  const int colour = t.color();
  t.setColor(15);
  clearPromptRow(t);
  t.setColor(colour);
  t.locate(row, column);
  sim.prompt_row_message_shown = false;
  return true;
}

}  // namespace bathysim
