// The save command: the prompt row, the file it writes, and the saves it
// refuses or cannot make, which leave every file as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/save_command.h"
#include "platform/line_editor.h"
#include "scenario/scenario_files.h"
#include "scenario/scenario_fixtures.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

const std::string kBlankPromptRow(26, ' ');

std::vector<ScriptedKey> typed(const std::string& answer) {
  std::vector<ScriptedKey> keys;
  for (char c : answer) keys.push_back({0, std::string(1, c)});
  keys.push_back({0, "\r"});
  return keys;
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The save command as the session runs it: "=" leaves the cursor on the
// prompt row, the name is typed at "output file:" and the answer saved.
void saveTyped(testing::Rig& rig, const std::vector<ScriptedKey>& keys) {
  saveScenario(rig.sim);
  EXPECT_EQ(rig.sim.awaiting, Awaiting::kSaveName);
  rig.sim.awaiting = Awaiting::kNothing;
  LineEditor editor;
  editor.begin(rig.term, kSavePrompt);
  for (const ScriptedKey& key : keys) {
    const LineEditor::Result result = editor.feed(rig.term, key.key);
    if (result == LineEditor::Result::kEditing) continue;
    saveScenarioAs(rig.sim, result == LineEditor::Result::kEntered ? editor.answer() : std::string());
    return;
  }
  ADD_FAILURE() << "the name was not ended";
}

class SaveCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDir();
    // A seafloor file of the running scenario, and its scenario.
    std::ofstream(dir_ / "flat.sub", std::ios::binary) << kSeafloor;
    parseScenario(testing::fixtureText("good.sub"), "good.sub", scenario_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // Runs the save command with `answer` typed at the prompt.
  std::unique_ptr<testing::Rig> save(const std::string& answer, const SimState* state = nullptr) {
    auto rig = std::make_unique<testing::Rig>(testing::storeIn(dir_.string()));
    rig->s() = state ? *state : scenario_;
    saveTyped(*rig, typed(answer));
    return rig;
  }

  static constexpr const char* kSeafloor = " 25 \r\n1,2\r\n";
  fs::path dir_;
  SimState scenario_;
};

TEST_F(SaveCommand, WritesTheScenarioAndClearsThePrompt) {
  scenario_.met_seconds = 41.75f;
  auto rig = save("mysave");
  EXPECT_EQ(rig->s().save_name, "mysave");
  EXPECT_EQ(contentOf(dir_ / "mysave.sub"), formatScenario(scenario_));
  EXPECT_EQ(rig->text(26, 55, 26), kBlankPromptRow);
  EXPECT_EQ(rig->sim.save_message, "");
  EXPECT_EQ(testing::filesIn(dir_), (std::vector<std::string>{"flat.sub", "mysave.sub"}));  // no temporary left

  // The saved scenario starts a run where this one stood.
  testing::Rig next(testing::storeIn(dir_.string()));
  next.s().scenario_name = "mysave";
  readScenario(next.sim);
  EXPECT_EQ(next.s().seafloor_name, "flat");
  EXPECT_EQ(next.s().met_seconds, 41.75f);
  EXPECT_EQ(next.s().contact_east[7], scenario_.contact_east[7]);
}

TEST_F(SaveCommand, LongNameIsCutAndASecondSaveReplacesTheFirst) {
  save("abcdefghij");
  EXPECT_TRUE(fs::exists(dir_ / "abcdefgh.sub"));
  SimState later = scenario_;
  later.depth = 333.5f;
  auto rig = save("abcdefgh", &later);
  EXPECT_EQ(contentOf(dir_ / "abcdefgh.sub"), formatScenario(later));
  EXPECT_EQ(testing::filesIn(dir_), (std::vector<std::string>{"abcdefgh.sub", "flat.sub"}));
}

// The refusal stands where "output file:" was: the Esc that answers it
// clears it and ends nothing; the next Esc quits. A save that worked
// leaves no message, so Esc quits at once.
TEST_F(SaveCommand, EscAfterARefusedSaveClearsItsMessageBeforeItQuits) {
  auto rig = save("a/b");
  EXPECT_EQ(rig->text(26, 55, 26).substr(0, 21), "no \"/\" in a file name");
  rig->s().key = "\x1b";
  EXPECT_NO_THROW(handleKeyboard(rig->sim));
  EXPECT_EQ(rig->text(26, 55, 26), kBlankPromptRow);
  EXPECT_THROW(handleKeyboard(rig->sim), ProgramEnd);

  auto saved = save("fine");
  saved->s().key = "\x1b";
  EXPECT_THROW(handleKeyboard(saved->sim), ProgramEnd);
}

TEST_F(SaveCommand, EmptyAnswerWritesNothingAndBlanksThePromptRow) {
  auto rig = std::make_unique<testing::Rig>(testing::storeIn(dir_.string()));
  rig->term.locate(26, 55);
  rig->term.printText(std::string(26, 'x'));
  rig->sim.save_message = "cannot write old.sub";
  saveTyped(*rig, typed("   "));
  EXPECT_EQ(rig->text(26, 55, 26), kBlankPromptRow);
  EXPECT_EQ(rig->text(26, 54, 1), " ");
  EXPECT_EQ(rig->sim.save_message, "");
  EXPECT_EQ(testing::filesIn(dir_), std::vector<std::string>{"flat.sub"});
}

TEST_F(SaveCommand, EscCancelsLikeAnEmptyAnswer) {
  auto rig = std::make_unique<testing::Rig>(testing::storeIn(dir_.string()));
  rig->s() = scenario_;
  rig->sim.save_message = "cannot write old.sub";
  saveTyped(*rig, {{0, "a"}, {0, "b"}, {0, "\x1b"}});
  EXPECT_EQ(rig->text(26, 55, 26), kBlankPromptRow);
  EXPECT_EQ(rig->sim.save_message, "");
  EXPECT_EQ(rig->s().save_name, "");
  EXPECT_EQ(testing::filesIn(dir_), std::vector<std::string>{"flat.sub"});
}

TEST_F(SaveCommand, NameWithScreenLettersIsKeptTypedAndWrittenInUtf8) {
  auto rig = save("d\x82j\x85");  // é and à on the screen
  EXPECT_EQ(rig->s().save_name, "d\x82j\x85");
  EXPECT_EQ(testing::filesIn(dir_), (std::vector<std::string>{"d\u00e9j\u00e0.sub", "flat.sub"}));
  testing::Rig next(testing::storeIn(dir_.string()));
  next.s().scenario_name = "d\x82j\x85";
  readScenario(next.sim);
  EXPECT_EQ(next.s().seafloor_name, "flat");
}

TEST(SaveFailureMessage, SaysWhyWithinThePromptRow) {
  struct Case {
    std::string file, reason, message;
  };
  const Case cases[] = {
      {"mysave.sub", "read-only", "mysave.sub: read-only"},
      {"mysave.sub", "disk full", "mysave.sub: disk full"},
      {"abcdefgh.sub", "no permission", "abcdefgh: no permission"},  // 27 with ".sub"
      {"abcdefgh.sub", "disk full", "abcdefgh.sub: disk full"},
      {"mysave.sub", "cannot write", "cannot write mysave.sub"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saveFailureMessage(c.file, c.reason), c.message);
    EXPECT_LE(c.message.size(), 26u);
  }
}

// Saves that are refused or fail: the message takes the prompt's place,
// and no file is created or changed.
TEST_F(SaveCommand, RefusedAndFailedSavesLeaveFilesIntactAndSayWhy) {
  fs::create_directory(dir_ / "busy.sub");
  std::ofstream(dir_ / "busy.sub" / "inside", std::ios::binary) << "kept";
  fs::create_symlink("flat.sub", dir_ / "alias.sub");
  SimState broken = scenario_;
  broken.speed = std::numeric_limits<float>::quiet_NaN();
  SimState aliased = scenario_;
  aliased.seafloor_name = "alias";

  struct Case {
    std::string answer;
    const SimState* state;
    std::string message;
  };
  const Case cases[] = {
      {"flat", nullptr, "flat.sub is the seafloor"},
      {"flat", &aliased, "flat.sub is the seafloor"},  // the same file by another name
      {"alias", nullptr, "alias.sub is the seafloor"}, // a link to it
      {"./flat", nullptr, "no \"/\" in a file name"},
      {"../escape", nullptr, "no \"/\" in a file name"},
      {"busy", nullptr, "busy.sub: is a folder"},
      {"nansave", &broken, "cannot save a NaN or inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    auto rig = save(c.answer, c.state);
    EXPECT_EQ(rig->sim.save_message, c.message);
    EXPECT_EQ(rig->text(26, 55, 26), c.message + std::string(26 - c.message.size(), ' '));
  }
  EXPECT_EQ(contentOf(dir_ / "flat.sub"), kSeafloor);
  EXPECT_EQ(contentOf(dir_ / "busy.sub" / "inside"), "kept");
  EXPECT_EQ(testing::filesIn(dir_), (std::vector<std::string>{"alias.sub", "busy.sub", "flat.sub"}));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.sub"));

  // A message too long for the row is cut at the screen edge.
  fs::copy_file(dir_ / "flat.sub", dir_ / "seafloor.sub");
  SimState own = scenario_;
  own.seafloor_name = "seafloor";
  auto rig = save("seafloor", &own);
  EXPECT_EQ(rig->sim.save_message, "seafloor.sub is the seaflo");
  EXPECT_EQ(rig->text(26, 55, 26), "seafloor.sub is the seaflo");
}

TEST_F(SaveCommand, UnwritableFolderKeepsTheOldFileAndTheMessageLastsUntilTheNextSave) {
  std::ofstream(dir_ / "mysave.sub", std::ios::binary) << "old";
  if (::geteuid() != 0) {
    // Only a folder that cannot be written at all stops the owner of the
    // process from writing (root writes anyway).
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto rig = save("mysave");
    EXPECT_EQ(rig->sim.save_message, "cannot write mysave.sub");
    EXPECT_EQ(contentOf(dir_ / "mysave.sub"), "old");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  }
  // A working folder that has gone away.
  const fs::path gone = dir_ / "gone";
  fs::create_directory(gone);
  testing::Rig rig(testing::storeIn(gone.string()));
  rig.s() = scenario_;
  fs::remove(gone);
  saveTyped(rig, typed("mysave"));
  EXPECT_EQ(rig.sim.save_message, "mysave.sub: no such folder");
  EXPECT_EQ(rig.text(26, 55, 26), "mysave.sub: no such folder");
  EXPECT_EQ(contentOf(dir_ / "mysave.sub"), "old");

  // Once the folder is back, the next save succeeds and clears the message.
  fs::create_directory(gone);
  saveTyped(rig, typed("mysave"));
  EXPECT_EQ(rig.sim.save_message, "");
  EXPECT_EQ(rig.text(26, 55, 26), kBlankPromptRow);
  EXPECT_EQ(contentOf(gone / "mysave.sub"), formatScenario(scenario_));
}

}  // namespace
}  // namespace bathysim

namespace bathysim {
namespace {

TEST(SaveCommandWithDataFolder, RefusesTheNameOfASeafloorKeptInTheDataFolder) {
  // A scenario saved under the seafloor's name in the working folder would
  // hide the seafloor of the data folder from every later run.
  const fs::path work = testing::makeTempDir();
  const fs::path data = testing::makeTempDir();
  std::ofstream(data / "flat.sub", std::ios::binary) << " 25 \r\n1,2\r\n";
  testing::Rig rig(FileStore(work, {data}));
  parseScenario(testing::fixtureText("good.sub"), "good.sub", rig.s());
  rig.s().seafloor_name = "flat";
  saveTyped(rig, {{0, "f"}, {0, "l"}, {0, "a"}, {0, "t"}, {0, "\r"}});
  EXPECT_EQ(rig.sim.save_message, "flat.sub is the seafloor");
  EXPECT_FALSE(fs::exists(work / "flat.sub"));
  fs::remove_all(work);
  fs::remove_all(data);
}

}  // namespace
}  // namespace bathysim
