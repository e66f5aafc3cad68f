// Checks made before a program writes a file: that the file it is about to
// replace may be replaced, and that no output is one of the program's inputs
// (the same file by another path or through a link counts: files are
// compared by device and inode).
//
// A file "may be written" by the operator when its mode lets the operator's
// class write it: the owner's write bit for its owner, the group's for a
// member of its group, the others' for anyone else. The superuser, whom the
// system lets write anything, is held to the file's mode too: a file with no
// write bit at all (mode 444) is read-only for everyone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bathysim {

// True when both paths name one existing regular file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `target` is (or links to) a pipe, a terminal or another device,
// or lies under /dev or /proc (/dev/stdout): a streamed output (a trace, a
// recording) and the runner's text grid write straight into it; nothing
// ever replaces it.
bool isStreamTarget(const std::filesystem::path& target);

// Why an output may not replace `target` ("" when it may, or when there is
// no such file yet): "is a folder", "not a regular file", "read-only". A
// symbolic link is replaced itself (never the file it points to), unless it
// points to a folder or a device. A stream target is "not a regular file".
std::string replaceProblem(const std::filesystem::path& target);

// Why `target` cannot be written at all ("" when it can): its folder is
// missing or not writable, or replaceProblem; a `streamed` output may also
// go into a stream target.
std::string outputProblem(const std::filesystem::path& target, bool streamed = false);

// A file a program reads or writes, with what it is to the program ("the
// trace", "the scenario"); `streamed` for an output written as it goes.
struct RoleFile {
  std::string role;
  std::filesystem::path path;
  bool streamed = false;
};

// The first output that is one of the inputs or another output, as a
// message naming both ("t.sub: is the scenario (e/t.sub); give the trace
// another name"); "" when there is none.
std::string outputClash(const std::vector<RoleFile>& inputs, const std::vector<RoleFile>& outputs);

// The folder a file is written in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// Removes stale temporaries (atomic_file.h) from each folder, once each.
void removeStaleTemporariesIn(const std::vector<std::filesystem::path>& folders);

}  // namespace bathysim
