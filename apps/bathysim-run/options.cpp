// The headless runner's command line and its --help, whose list of key
// names is written from the keyboard's table of named keys.
#include "options.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "platform/keys/pc_keys.h"

namespace bathysim {

namespace {

// Turns the argument list into a checked RunOptions and builds the usage and help texts. The table
// kOptions serves both ends: parseRunOptions looks each argument up in it to learn whether a value
// follows and of what kind, and runnerHelp prints its rows. Where a value is stored is decided by
// a chain of name comparisons in parseRunOptions, so a new option needs a row and a branch there.
// A broken rule is thrown as UsageError, and rules between options are checked once the whole list
// has been read.
enum class Takes { kNothing, kCount, kText };

struct OptionInfo {
  std::string_view name;
  Takes takes;
  std::string_view value;  // the value's name in --help
  // May hold line breaks but must not end in one, since indented() would add a blank line to the
  // help.
  std::string_view meaning;
};

// The help lists the options in this order. The views point at string literals, so they stay valid
// for the whole program.
constexpr OptionInfo kOptions[] = {
    {"--steps", Takes::kCount, "N",
     "run until N steps have completed, then end (after the panel refresh\n"
     "that follows step N); required, except with --replay"},
    {"--dir", Takes::kText, "DIR",
     "folder where the scenario and seafloor files are read and saved\n"
     "(default: the current folder); it must exist"},
    {"--scenario", Takes::kText, "NAME",
     "the answer typed at \"input file:\", followed by Enter (default: empty,\n"
     "so the default scenario \"setup\"); a key script starts after it"},
    {"--keys", Takes::kText, "FILE", "key script (see below); default none"},
    {"--trace", Takes::kText, "FILE", "the state after every step, one JSON object a line"},
    {"--screenshot", Takes::kText, "FILE.png", "the final screen, 640 x 480"},
    {"--text", Takes::kText, "FILE", "the final text grid: 30 lines of 80 characters, UTF-8"},
    {"--frames", Takes::kText, "DIR", "a PNG of the screen after every K-th step, step_000040.png"},
    {"--every", Takes::kCount, "K", "with --frames: how often"},
    {"--audio", Takes::kText, "FILE.wav",
     "the sound of the run in mission time: 16-bit PCM, one channel,\n"
     "16000 samples a second, 4000 a step (silent in a fast run); a run\n"
     "longer than a WAV file holds (about 37 hours) is refused"},
    {"--replay", Takes::kText, "FILE",
     "a recording made by bathysim --record: its keys, with the scenario and\n"
     "the steps from its '#' lines (--scenario and --steps override; a\n"
     "recording cut short runs to one step after its last key)"},
    {"--help", Takes::kNothing, "", "this text"},
    {"--version", Takes::kNothing, "", "the version of bathysim"},
};

// Gives a pointer into kOptions, so one option has one address whichever spelling was used;
// parseRunOptions relies on that to find repeats. Null means the name is unknown.
const OptionInfo* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionInfo& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Accepts only text that is a number from end to end: "12x" stops early and fails the `end` test,
// and so does "+5", for from_chars takes no plus sign.
int64_t parseCount(const std::string& option, const std::string& text, int64_t minimum) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error must be tested as well as the range: a number too big for 64 bits leaves `value` at
  // 0, which would pass when `minimum` is 0.
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw UsageError(option + " needs a whole number of at least " + std::to_string(minimum) +
                     ", not \"" + text + "\"");
  }
  return value;
}

// A lone "-" does not count, so it can be given as a value.
bool looksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// "Shift+, Ctrl+ and Alt+" for the forms a key is named with beside its plain one.
std::string formsOf(const PcKey& key) {
  std::vector<std::string_view> prefixes;
  for (const Modifier m : kModifiers) {
    // The plain form is left out, so an empty result tells keyNameLines that the key has no other
    // named form.
    if (m != Modifier::kNone && key.namedWith(m)) prefixes.push_back(modifierPrefix(m));
  }
  std::string text;
  for (size_t i = 0; i < prefixes.size(); ++i) {
    // With three prefixes, i = 1 puts ", " before the second and i = 2, the last, puts " and ".
    if (i > 0) text += i + 1 == prefixes.size() ? " and " : ", ";
    text += prefixes[i];
  }
  return text;
}

// The named keys, those named in the same forms on one line.
std::string keyNameLines() {
  std::string text;
  const std::span<const PcKey> keys = pcKeys();
  size_t i = 0;
  while (i < keys.size()) {
    if (!keys[i].namedWith(Modifier::kNone)) {
      ++i;
      continue;
    }
    std::string line = "    ";
    size_t j = i;
    // Only neighbours in the table are joined, so its order decides the lines. Key `i` matches
    // itself, which makes `j` end at least one past it and keeps the outer loop moving.
    for (; j < keys.size() && keys[j].named == keys[i].named &&
           keys[j].isCharacter() == keys[i].isCharacter();
         ++j) {
      if (j > i) line += ' ';
      line += keys[j].name;
      if (!keys[j].alias.empty()) line += " (" + std::string(keys[j].alias) + ")";
    }
    // The first key speaks for the whole line, as the loop above let in only keys with the same
    // `named`.
    const std::string forms = formsOf(keys[i]);
    if (keys[i].isCharacter()) line += "\n        their characters";
    else if (!forms.empty()) line += "\n        character 0 and the PC code; also with " + forms;
    else line += "\n        character 0 and the PC code";
    text += line + "\n";
    i = j;
  }
  return text;
}

std::string indented(std::string_view text, std::string_view indent) {
  std::string out;
  size_t start = 0;
  // The test is <= so that an empty text still gives one line. For "a\nb" (size 3) `start` goes 0,
  // 2, 4 and the loop ends after two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out += std::string(indent) + std::string(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace

// Expects the arguments without the program's name. They are read left to right, so the first
// fault met is the one reported.
RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions options;
  // Holds table rows rather than spellings, so "-h --help" is also a repeat.
  std::vector<const OptionInfo*> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionInfo* option = findOption(arg);
    if (option == nullptr) {
      if (looksLikeOption(arg)) throw UsageError("unknown option " + arg);
      throw UsageError("unexpected argument \"" + arg + "\" (options start with --)");
    }
    // A second value would silently take the place of the first.
    if (std::find(given.begin(), given.end(), option) != given.end()) {
      throw UsageError(std::string(option->name) + " is given twice");
    }
    given.push_back(option);
    // Reading goes on after --help or --version, so a bad argument later in the list is still an
    // error.
    if (option->takes == Takes::kNothing) {
      (option->name == "--version" ? options.version : options.help) = true;
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError("missing value after " + arg);
    // Advancing `i` here keeps the value from being read as an option on the next pass.
    const std::string& value = args[++i];
    // Counts are let through, so "--steps -5" gets parseCount's message about the number. A file
    // name that starts with "-" has to be written as "./-name".
    if (looksLikeOption(value) && option->takes == Takes::kText) {
      if (findOption(value) == nullptr) throw UsageError("unknown option " + value);
      throw UsageError("missing value after " + arg);
    }
    // An empty file or folder name (an unset variable) is not taken for none;
    // an empty scenario is the default sea.
    if (value.empty() && option->takes == Takes::kText && option->name != "--scenario") {
      throw UsageError(arg + " needs a name, not an empty one");
    }
    // --steps may be 0, but --every starts at 1, because an `every` of 0 stands for the option not
    // being given.
    if (arg == "--steps") options.steps = parseCount(arg, value, 0);
    else if (arg == "--dir") options.dir = value;
    else if (arg == "--scenario") options.scenario = value;
    else if (arg == "--keys") options.keys_file = value;
    else if (arg == "--trace") options.trace_file = value;
    else if (arg == "--screenshot") options.screenshot_file = value;
    else if (arg == "--text") options.text_file = value;
    else if (arg == "--frames") options.frames_dir = value;
    else if (arg == "--every") options.every = parseCount(arg, value, 1);
    else if (arg == "--audio") options.audio_file = value;
    else if (arg == "--replay") options.replay_file = value;
  }
  // Has to come before the checks below, or --help alone would be refused for lacking --steps.
  if (options.help || options.version) return options;
  if (!options.steps && options.replay_file.empty()) {
    throw UsageError("--steps N is required (or --replay FILE)");
  }
  if (!options.keys_file.empty() && !options.replay_file.empty()) {
    throw UsageError("--keys and --replay both give the keys: use one of them");
  }
  // Both sides are true when neither option was given and both false when both were; they differ
  // when one stands alone.
  if (options.frames_dir.empty() != (options.every == 0)) {
    throw UsageError("--frames and --every go together");
  }
  return options;
}

// Ends with a line break, as main prints its hint about --help straight after it.
std::string runnerUsage() {
  return "usage: bathysim-run --steps N [--dir DIR] [--scenario NAME] [--keys FILE]\n"
         "                    [--trace FILE] [--screenshot FILE.png] [--text FILE]\n"
         "                    [--frames DIR --every K] [--audio FILE.wav]\n"
         "       bathysim-run --replay FILE [--steps N] [--dir DIR] [...]\n"
         "       bathysim-run --help | --version\n";
}

std::string runnerHelp() {
  std::string text =
      "bathysim-run: the simulator without a window. It runs the same start-up,\n"
      "commands and steps as bathysim, with keys from a script and a virtual\n"
      "clock (one step a quarter second of simulated time, as fast as the\n"
      "machine goes), and writes the results to files.\n\n" +
      runnerUsage() + "\noptions:\n";
  for (const OptionInfo& option : kOptions) {
    std::string head = "  " + std::string(option.name);
    // Options that take nothing have an empty `value`, so no space trails their name.
    if (!option.value.empty()) head += " " + std::string(option.value);
    text += head + "\n" + indented(option.meaning, "      ");
  }
  text +=
      "\nexit status: 0 when the run ended normally (N steps, or Esc in the\n"
      "script); 1 when a file cannot be read or written (the message names it\n"
      "and, for a key script, the line); 2 for a bad command line.\n"
      "\nkey script: one \"<step> <key>\" a line; '#' starts a comment, blank\n"
      "lines are ignored. <step> is the number of steps completed before which\n"
      "the key is handled (0: before the first step); steps must not decrease;\n"
      "keys of one step are handled in the order given. A pause or a prompt\n"
      "takes the next key whatever its step. Example:\n"
      "    0 Enter          # the first command: --scenario answers the prompt\n"
      "    40 Shift+F2\n"
      "    80 =             # save; the prompt takes the next keys\n"
      "    80 \"mysave\"\n"
      "    80 Enter\n"
      "\n<key> is one of:\n"
      "  a printable character as it stands: a + = / U\n"
      "  a quoted string, typed character by character: \"mysave\"\n"
      "  a named key (names are case-insensitive, those in brackets too):\n" +
      keyNameLines() +
      "  Alt+ before a letter, a digit, - or = (Alt+Z, Alt+1): character 0 and\n"
      "      the PC code\n"
      "  Shift+ before a letter: the capital letter; Ctrl+ before a letter: the\n"
      "      control character 1 to 26 (Ctrl+A)\n"
      "  code:N   character 0 followed by the code N (0..255)\n"
      "  char:N   the single character with code N (0..255)\n";
  return text;
}

}  // namespace bathysim
