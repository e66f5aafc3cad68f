// Key decoding: the special cases in their order, then the letter table of
// single characters "^" to "w", then the code table of codes 42..134 shared
// by single characters and special keys; and the program commands pause,
// fast run, quit and save. Which key gives which command comes from the key
// card: the special cases name their keys, and both tables are built from
// the card's other keys when the program is compiled.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "commands/commands.h"
#include "commands/key_card.h"
#include "commands/key_decoding.h"
#include "commands/save_command.h"
#include "platform/keys/pc_keys.h"
#include "state/program_end.h"

namespace bathysim {

void take_sample_U(Simulator& sim) { take_sample(sim, 'U'); }
void take_sample_V(Simulator& sim) { take_sample(sim, 'V'); }
void take_sample_W(Simulator& sim) { take_sample(sim, 'W'); }
void take_sample_X(Simulator& sim) { take_sample(sim, 'X'); }
void take_sample_Y(Simulator& sim) { take_sample(sim, 'Y'); }
void take_sample_Z(Simulator& sim) { take_sample(sim, 'Z'); }

namespace {

bool zoomedIn(const SimState& s) { return s.map_zoom > 1; }

// A key tested before the tables. The first case whose key matches (and
// whose condition holds) decides; a case with `becomes` set replaces the key
// and lets decoding go on with the next case.
struct SpecialCase {
  std::string_view key;  // as the key card names it; "" for no key waiting
  bool (*applies)(const SimState&) = nullptr;  // nullptr: always
  std::string_view becomes = {};
  bool does_nothing = false;  // a key taken here that gives no command
};

constexpr SpecialCase kSpecialCases[] = {
    {.key = "m"},
    {.key = "Backspace"},
    {.key = "Enter"},
    {.key = "", .does_nothing = true},  // no key waiting
    {.key = "x"},
    {.key = "Space"},
    {.key = "z"},
    {.key = "i"},
    {.key = "j", .applies = zoomedIn},
    {.key = "k"},
    {.key = "b", .does_nothing = true},
    {.key = "/", .becomes = "\\"},  // "/" acts exactly as "\"
    {.key = "*"},
    {.key = "Tab"},
    {.key = "o"},
    {.key = "Esc"},
    {.key = "Del"},
    {.key = "="},
};

// A key name of the card, as the keyboard sends it (used only in the
// tables below, so a name that is not one stops the build).
constexpr PcKeyPress pressOf(std::string_view name) {
  const std::optional<PcKeyPress> press = pcKeyPressOf(name);
  if (!press) throw "the key card names a key that no keyboard sends";
  return *press;
}

// The command that the key card gives the key `name`.
constexpr Command cardCommand(std::string_view name) {
  for (const KeyCardRow& row : kKeyCard) {
    if (row.group == KeyGroup::kWindow) continue;
    for (const std::string_view& key : row.keys) {
      if (!key.empty() && pressOf(key) == pressOf(name)) return row.command;
    }
  }
  throw "a special case has no command on the key card";
}

struct DecodedCase {
  bool no_key = false;
  PcKeyPress press;
  Command command = nullptr;
  bool (*applies)(const SimState&) = nullptr;
  std::string_view becomes;
};

constexpr std::array<DecodedCase, std::size(kSpecialCases)> kDecodedCases = [] {
  std::array<DecodedCase, std::size(kSpecialCases)> cases{};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SpecialCase& special = kSpecialCases[i];
    DecodedCase& decoded = cases[i];
    decoded.no_key = special.key.empty();
    if (!decoded.no_key) decoded.press = pressOf(special.key);
    if (!decoded.no_key && !special.does_nothing && special.becomes.empty()) {
      decoded.command = cardCommand(special.key);
    }
    decoded.applies = special.applies;
    decoded.becomes = special.becomes;
  }
  return cases;
}();

constexpr bool isSpecialCase(PcKeyPress press) {
  for (const DecodedCase& decoded : kDecodedCases) {
    if (!decoded.no_key && decoded.press == press) return true;
  }
  return false;
}

// Single characters "^" (94) to "w" (119); those not listed do nothing.
constexpr int kLetterTableFirst = 94;
constexpr int kLetterTableLast = 119;
// Codes 42..134, from a single character or from a special key (character
// 0 and its PC extended code) alike; codes not listed do nothing.
constexpr int kCodeTableFirst = 42;
constexpr int kCodeTableLast = 134;

struct Tables {
  std::array<Command, 256> letters{};
  std::array<Command, 256> codes{};
};

// Every card key that is no special case goes to its table. A key that
// decoding would never reach, or a code given two commands, stops the build.
constexpr Tables kTables = [] {
  Tables tables;
  // The card row that gave each entry, to find two rows claiming one code
  // (function addresses cannot be compared while compiling).
  std::array<int, 256> letter_rows{}, code_rows{};
  letter_rows.fill(-1);
  code_rows.fill(-1);
  for (int r = 0; r < static_cast<int>(std::size(kKeyCard)); ++r) {
    const KeyCardRow& row = kKeyCard[r];
    if (row.group == KeyGroup::kWindow) continue;
    for (const std::string_view& key : row.keys) {
      if (key.empty()) continue;
      const PcKeyPress press = pressOf(key);
      if (isSpecialCase(press)) continue;
      const int code = press.code;
      std::array<Command, 256>* table = &tables.codes;
      std::array<int, 256>* rows = &code_rows;
      if (!press.extended && code >= kLetterTableFirst && code <= kLetterTableLast) {
        table = &tables.letters;
        rows = &letter_rows;
      } else if (!press.extended && code >= 57 && code <= 84) {
        throw "the characters 9 to T never reach the code table";
      } else if (code < kCodeTableFirst || code > kCodeTableLast) {
        throw "a card key outside the code table";
      }
      if ((*rows)[code] >= 0 && (*rows)[code] != r) throw "two commands for one code";
      (*rows)[code] = r;
      (*table)[code] = row.command;
    }
  }
  return tables;
}();

bool sameKey(const std::string& key, PcKeyPress press) {
  if (press.extended) {
    return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == press.code;
  }
  return key.size() == 1 && static_cast<unsigned char>(key[0]) == press.code;
}

int codeOf(char c) { return static_cast<unsigned char>(c); }

}  // namespace

Command decodeKey(Simulator& sim) {
  SimState& s = sim.state;

  for (const DecodedCase& special : kDecodedCases) {
    if (special.no_key ? !s.key.empty() : !sameKey(s.key, special.press)) continue;
    if (special.applies != nullptr && !special.applies(s)) continue;
    if (!special.becomes.empty()) {
      s.key = special.becomes;
      continue;
    }
    return special.command;
  }

  if (s.key.size() == 1) {
    const int code = codeOf(s.key[0]);
    if (code >= kLetterTableFirst && code <= kLetterTableLast) return kTables.letters[code];
    // "9" to "T" send the same codes as special keys but are not those keys.
    if (code >= 57 && code <= 84) return nullptr;
  }

  if (s.key.empty()) return nullptr;
  const int key_code = codeOf(s.key.back());
  if (key_code < kCodeTableFirst || key_code > kCodeTableLast) return nullptr;
  return kTables.codes[key_code];
}

void handleKeyboard(Simulator& sim) {
  const Command command = decodeKey(sim);
  if (command != nullptr) command(sim);
}

// Waits for one key; that key is kept in `key` but has no other effect
// (the session takes it and ends the pause).
void pause(Simulator& sim) {
  sim.term.setStatus("paused");
  sim.awaiting = Awaiting::kKey;
  sim.last_pause_steps = sim.steps_completed;
}

void run_fast(Simulator& sim) {
  sim.state.fast_run = 1;
  sim.term.setStatus("fast run");
}

// Esc right after a refused or failed save answers its message on the
// prompt row: it clears it, and the dive goes on.
void quit(Simulator& sim) {
  if (dismissPromptRowMessage(sim)) return;
  endProgram(sim);
}

void save_scenario(Simulator& sim) { saveScenario(sim); }

}  // namespace bathysim
