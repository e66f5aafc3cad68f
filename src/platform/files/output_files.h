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

// True when both paths name one place in the folders, whether a file is
// there yet or not ("t.jsonl" and "a/../t.jsonl"; links to folders followed).
bool sameName(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `target` is a stream: it is (or links to) a pipe, a FIFO, a
// socket or a character device (a terminal, /dev/null), or it names one of
// the program's own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N), whatever file that descriptor is. A stream is written
// through as it stands: never created, truncated, replaced, renamed over
// or removed.
bool isStreamTarget(const std::filesystem::path& target);

// Opens the stream `target` for writing: a descriptor of the program's own
// is duplicated (so the output goes on where the descriptor stands), any
// other stream opened as it is. Returns the descriptor, or -1 with
// `reason` set.
int openStreamTarget(const std::filesystem::path& target, std::string& reason);

// True when `target` is the file the standard output goes to (a program
// then writes its own words to standard error).
bool isStandardOutput(const std::filesystem::path& target);

// Why an output may not replace `target` ("" when it may, or when there is
// no such file yet): "is a folder", "not a regular file", "read-only". A
// symbolic link is replaced itself (never the file it points to), unless it
// points to a folder or a device. A stream is "not a regular file" here:
// it is never replaced (a program writes through it instead).
std::string replaceProblem(const std::filesystem::path& target);

// Why `target` cannot be written at all ("" when it can): its folder is
// missing or not writable, or replaceProblem. A stream can always be
// written (through); anything else under /dev or /proc (a block device, a
// missing name) cannot.
std::string outputProblem(const std::filesystem::path& target);

// Why a folder that outputs go into (the runner's frames) cannot be used or
// made ("" when it can): it lies under /dev or /proc, or it is there and is
// no folder.
std::string outputFolderProblem(const std::filesystem::path& folder);

// A file a program reads or writes, with what it is to the program ("the
// trace", "the scenario").
struct RoleFile {
  std::string role;
  std::filesystem::path path;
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
