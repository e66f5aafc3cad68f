// Reading a file named as an input: what it is is checked before it is
// read (a folder, a device, a FIFO or a socket is refused, with what it
// is), and no more than the largest file of its kind is ever held: a
// larger one is refused by its size. Every input's limit is here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bathysim {

// A kind of input: its name in messages ("key script") and the most bytes
// a real file of the kind holds.
struct InputKind {
  std::string_view name;
  uint64_t most_bytes;
};

inline constexpr uint64_t kMegabyte = uint64_t{1} << 20;

// A key script holds a line a key: 16 MB is some four million keys, days
// of a key every step (held as keys, a byte takes up to 80).
inline constexpr InputKind kKeyScriptInput{"key script", 16 * kMegabyte};
// A recording is a key script with its '#' lines.
inline constexpr InputKind kRecordingInput{"recording", 16 * kMegabyte};
// A scenario is some twenty lines, a seafloor 10,202 (80 kB); room is left
// for blanks and notes.
inline constexpr InputKind kScenarioInput{"scenario", 16 * kMegabyte};
inline constexpr InputKind kSeafloorInput{"seafloor", 16 * kMegabyte};
// Fifteen contacts, a line each.
inline constexpr InputKind kContactsInput{"contacts table", 1 * kMegabyte};
// The font, and whatever else a program reads whole.
inline constexpr InputKind kAnyInput{"file", 256 * kMegabyte};

// What the file at `path` is when it is not a regular file: "no such
// file", "is a folder", "is a device", "is a FIFO", "is a socket", "no
// permission"; "" for a regular file.
std::string inputTypeProblem(const std::filesystem::path& path);

// What the folder at `path` is when it is not one: "no such folder", "is a
// file, not a folder", "is a device", ...; "" for a folder.
std::string folderTypeProblem(const std::filesystem::path& path);

// "2.0 GB", "80.0 kB", "512 bytes".
std::string byteSizeText(uint64_t bytes);

// The whole content of the input at `path`; none when it cannot be read,
// with in `problem` what to say after the file's name: "cannot open the key
// script (is a device)", "key script of 2.0 GB: larger than any key script
// (64 MB at most)", "out of memory reading the key script".
std::optional<std::string> readInputFile(const std::filesystem::path& path, const InputKind& kind,
                                         std::string* problem);

// The same for a file of no particular kind, with the short reason alone in
// `reason` ("no such file", "is a folder", "no permission", "is a device",
// "file of 300.0 MB: larger than any file (256 MB at most)").
std::optional<std::string> readFileContent(const std::filesystem::path& path,
                                           std::string* reason = nullptr);

}  // namespace bathysim
