// The headless runner's command line and --help.
#include <gtest/gtest.h>

#include "options.h"
#include "platform/keys/pc_keys.h"

namespace bathysim {
namespace {

// Feeds argument lists to the runner's parser and checks the parsed options, the exact text of
// each error and the help. Parsing either returns a filled RunOptions or throws UsageError, whose
// message is compared word for word. The help is checked against the key table itself, so a key
// added there without a help entry fails the test.
TEST(RunnerOptions, ReadsEveryOptionInAnyOrder) {
  const RunOptions o = parseRunOptions({"--trace", "t.jsonl", "--every", "4", "--steps", "0",
                                        "--frames", "f", "--dir", "d", "--scenario", "",
                                        "--keys", "k.keys", "--text", "g.txt", "--screenshot",
                                        "s.png"});
  EXPECT_EQ(o.steps, 0);
  EXPECT_EQ(o.dir, "d");
  EXPECT_EQ(o.scenario, "");
  EXPECT_EQ(o.keys_file, "k.keys");
  EXPECT_EQ(o.trace_file, "t.jsonl");
  EXPECT_EQ(o.screenshot_file, "s.png");
  EXPECT_EQ(o.text_file, "g.txt");
  EXPECT_EQ(o.frames_dir, "f");
  EXPECT_EQ(o.every, 4);

  const RunOptions replay = parseRunOptions({"--replay", "r.keys"});
  EXPECT_EQ(replay.replay_file, "r.keys");
  // Not given is different from given as 0 or as an empty name, both of which the first command
  // line above uses.
  EXPECT_FALSE(replay.steps);
  EXPECT_FALSE(replay.scenario);
  EXPECT_FALSE(replay.dir);
}

TEST(RunnerOptions, NamesWhatIsWrongWhereverItStands) {
  // The order of the checks matters: an unknown option is reported even when it stands where a
  // value should be, as after --trace, and even when --help is present.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--steps", "5", "--bogus"}, "unknown option --bogus"},
      {{"--bogus", "--steps", "5"}, "unknown option --bogus"},
      {{"--trace", "--bogus", "--steps", "5"}, "unknown option --bogus"},
      {{"--steps", "5", "-x"}, "unknown option -x"},
      {{"--steps", "5", "--help", "--frame", "f"}, "unknown option --frame"},
      {{"--steps", "5", "extra"}, "unexpected argument \"extra\" (options start with --)"},
      {{"--trace", "--steps", "5"}, "missing value after --trace"},
      {{"--steps"}, "missing value after --steps"},
      {{"--steps", "-1"}, "--steps needs a whole number of at least 0, not \"-1\""},
      {{"--steps", "12x"}, "--steps needs a whole number of at least 0, not \"12x\""},
      {{"--steps", "5", "--frames", "f", "--every", "0"},
       "--every needs a whole number of at least 1, not \"0\""},
      {{"--keys", "k.keys"}, "--steps N is required (or --replay FILE)"},
      {{"--replay", "r.keys", "--keys", "k.keys"},
       "--keys and --replay both give the keys: use one of them"},
      {{"--steps", "5", "--frames", "f"}, "--frames and --every go together"},
      {{"--steps", "5", "--every", "3"}, "--frames and --every go together"},
  };
  for (const auto& c : cases) {
    try {
      parseRunOptions(c.args);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// `word` stands alone in `text`, not as a part of a longer name (F1 in F12).
bool namesWord(const std::string& text, std::string_view word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // The end of the text counts as a line end. For "F1" in "F12" the next character is '2', so
    // the search moves on.
    const char after = at + word.size() < text.size() ? text[at + word.size()] : '\n';
    if (text[at - 1] == ' ' && (after == ' ' || after == '\n')) return true;
  }
  return false;
}

TEST(RunnerOptions, HelpNeedsNoOtherOptionAndNamesEveryKey) {
  EXPECT_TRUE(parseRunOptions({"--help"}).help);
  EXPECT_TRUE(parseRunOptions({"-h", "--keys", "k.keys"}).help);
  const std::string help = runnerHelp();
  for (const char* option : {"--steps N", "--dir DIR", "--scenario NAME", "--keys FILE",
                             "--trace FILE", "--screenshot FILE.png", "--text FILE",
                             "--frames DIR", "--every K", "--replay FILE", "code:N", "char:N",
                             "Alt+", "Shift+", "Ctrl+"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  for (const PcKey& key : pcKeys()) {
    // Keys that have no name without a modifier are not looked for in the help.
    if (!key.namedWith(Modifier::kNone)) continue;
    EXPECT_TRUE(namesWord(help, key.name)) << key.name;
    // The help gives a second name in brackets, so the brackets are part of the search.
    if (!key.alias.empty()) {
      EXPECT_NE(help.find("(" + std::string(key.alias) + ")"), std::string::npos) << key.alias;
    }
  }
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    // The length leaves out the newline, so a line may fill an 80-column terminal exactly.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace bathysim
