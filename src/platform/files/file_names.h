// Typed file names: the names an operator types at the prompts (code page
// 437 characters) name a file in the program's own folders and nothing else.
// A name holding "/" or a control character is refused; characters 128..255
// are kept on disk as the UTF-8 form of their code page 437 letters, as the
// screen shows them. Every program that opens or writes such a file goes
// through these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bathysim {

// Why `name` cannot name a file of the program ("" when it can): a name
// holding "/" says so ("no \"/\" in a file name"), one holding a control
// character (0..31, 127) "no control characters", and one that names no
// file at all ("", ".", "..") is "not a plain file name".
std::string fileNameProblem(std::string_view name);

// The name on disk of the typed `name`: codes 0..127 as they are, 128..255
// as the UTF-8 encoding of their code page 437 characters (195 is "├").
std::string diskFileName(std::string_view name);

// The typed form of a name found on disk: the inverse of diskFileName, or
// nothing when the name holds a character that code page 437 lacks (or is
// not valid UTF-8).
std::optional<std::string> typedFileName(std::string_view disk_name);

}  // namespace bathysim
