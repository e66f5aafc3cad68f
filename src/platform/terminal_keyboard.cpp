// Terminal device, keyboard: keys from the backend, told to the key
// listener, and the line editor of the prompts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "platform/terminal_codes.h"

namespace bathysim {

using terminal_codes::kBackspace;
using terminal_codes::kBlank;
using terminal_codes::kEnter;
using terminal_codes::kEscape;

std::string Terminal::pollKey() {
  std::string key = backend_.pollKey();
  if (key_listener_ != nullptr && !key.empty()) key_listener_->keyTaken(key);
  return key;
}

std::string Terminal::waitKey() {
  std::string key = backend_.waitKey();
  if (key_listener_ != nullptr) key_listener_->keyTaken(key);
  return key;
}

std::optional<std::string> Terminal::readLine(std::string_view prompt) {
  printText(prompt);
  std::string typed;
  // Characters typed past the last column are kept but not shown; the
  // count tells Backspace whether the removed one is on the screen.
  int hidden = 0;
  for (;;) {
    const std::string key = backend_.waitKey();
    if (key.size() != 1) continue;  // a special key or nothing
    const auto code = static_cast<uint8_t>(key[0]);
    if (code == kEnter || code == kEscape) {
      if (key_listener_ != nullptr) key_listener_->lineRead(typed, key);
      if (code == kEscape) return std::nullopt;
      break;
    }
    if (code == kBackspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      if (hidden > 0) {
        --hidden;
      } else if (column_ > 1) {
        --column_;
        drawCharacter(row_, column_, kBlank);
      }
      continue;
    }
    if (code < 32 || code == 127) continue;  // other control characters
    typed.push_back(key[0]);
    if (column_ > kTextColumns) {
      ++hidden;
    } else {
      printText(key);
    }
  }
  // A comma ends the value; blanks around it are dropped.
  const size_t comma = typed.find(',');
  if (comma != std::string::npos) typed.resize(comma);
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = typed.find_last_not_of(' ');
  return typed.substr(first, last - first + 1);
}

// --- clock and random numbers ---
}  // namespace bathysim
