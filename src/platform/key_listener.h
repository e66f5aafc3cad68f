// KeyListener: told of every key the program takes from the keyboard, in the
// order it takes them, whatever the backend (a recording listens here).
#pragma once

#include <string_view>

namespace bathysim {

class KeyListener {
 public:
  virtual ~KeyListener() = default;
  // A key taken by pollKey or waitKey (never an empty poll).
  virtual void keyTaken(std::string_view key) = 0;
  // A line read by readLine: the characters it kept, as typed (Backspace
  // already applied, before any trimming), and the key that ended it.
  virtual void lineRead(std::string_view typed, std::string_view end_key) = 0;
};

}  // namespace bathysim
