// LineEditor: readLine, the prompts' line editor ("input file:", "output file:"),
// fed one key at a time. It prints the prompt where the cursor stands,
// echoes what is typed, takes Backspace back, and ends with Enter (the line)
// or Esc (nothing). Special keys and other control characters are passed
// over; characters typed past the last column are kept but not shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace bathysim {

class LineEditor {
 public:
  enum class Result { kEditing, kEntered, kEscaped };

  // Prints `prompt` at the cursor and starts an empty line.
  void begin(Terminal& term, std::string_view prompt);
  // One key as the keyboard gives it (one character, or character 0 and an
  // extended code).
  Result feed(Terminal& term, std::string_view key);

  // The characters kept, as typed (Backspace applied, nothing trimmed).
  const std::string& typed() const { return typed_; }
  // The answer of an entered line: cut at its first comma, blanks around it
  // dropped.
  std::string answer() const;

 private:
  std::string typed_;
  // Characters typed past the last column: Backspace removes one of them
  // before it removes one from the screen.
  int hidden_ = 0;
};

}  // namespace bathysim
