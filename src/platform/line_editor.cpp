// The prompts' line editor.
#include "platform/line_editor.h"

#include "platform/terminal_codes.h"

namespace bathysim {

using terminal_codes::kBackspace;
using terminal_codes::kEnter;
using terminal_codes::kEscape;

void LineEditor::begin(Terminal& term, std::string_view prompt) {
  term.printText(prompt);
  typed_.clear();
  hidden_ = 0;
}

LineEditor::Result LineEditor::feed(Terminal& term, std::string_view key) {
  if (key.size() != 1) return Result::kEditing;  // a special key or nothing
  // Unsigned, so that characters from 128 up pass the control-character test below and are kept as
  // text.
  const auto code = static_cast<uint8_t>(key[0]);
  if (code == kEnter) return Result::kEntered;
  if (code == kEscape) return Result::kEscaped;
  if (code == kBackspace) {
    // With nothing typed there is nothing to erase, so the prompt stays whole.
    if (typed_.empty()) return Result::kEditing;
    typed_.pop_back();
    if (hidden_ > 0) {
      --hidden_;
    } else {
      term.eraseBeforeCursor();
    }
    return Result::kEditing;
  }
  if (code < 32 || code == 127) return Result::kEditing;  // other control characters
  typed_.push_back(key[0]);
  // A hidden character leaves the cursor where it is, so those after it are hidden too: the hidden
  // ones form the tail of typed_.
  if (term.cursorColumn() > kTextColumns) {
    ++hidden_;
  } else {
    term.printText(key);
  }
  return Result::kEditing;
}

std::string LineEditor::answer() const {
  std::string line = typed_;
  // A comma ends the value; blanks around it are dropped.
  const size_t comma = line.find(',');
  if (comma != std::string::npos) line.resize(comma);
  const size_t first = line.find_first_not_of(' ');
  // Only blanks, or nothing before the comma, as in ",5": the answer is empty.
  if (first == std::string::npos) return std::string();
  const size_t last = line.find_last_not_of(' ');
  // "  a b ,c" was cut to "  a b "; first is 2 and last 4, giving "a b".
  return line.substr(first, last - first + 1);
}

}  // namespace bathysim
