// Atomic file writing for saves and screenshots: the content goes in full
// into a hidden temporary file beside the target, is flushed to disk and is
// then renamed over the target, so an existing file is either kept whole or
// replaced whole. Temporaries are named ".NAME.bathysim-tmp-PID-N"; one left
// behind by a writer that was killed half-way is removed the next time a
// file is written in that folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bathysim {

// Writes `content` as `target`. Returns "" on success or a short reason:
// "read-only", "disk full", "no permission", "is a folder", "not a regular
// file", "name too long", "cannot write". A target that is a symbolic link is replaced by
// the file (the link's own target stays as it was); an existing file that
// is not to be written is refused (platform/files/output_files.h).
std::string writeFileAtomically(const std::filesystem::path& target, std::string_view content);

// An output named on a command line (a screenshot, a text grid, a sound, a
// GeoTIFF): a stream (a pipe, a device, the standard output:
// output_files.h) is written through, anything else atomically as above.
std::string writeOutputFile(const std::filesystem::path& target, std::string_view content);

// The pieces of an atomic write, for a file written over time: a new locked
// temporary beside `target` (stale ones there are removed first), opened for
// writing; returns its descriptor, or -1 with `reason` set.
int createTemporaryFor(const std::filesystem::path& target, std::filesystem::path& temp, std::string& reason);
// Writes the whole of `content`; returns 0 or the error number.
int writeAllTo(int fd, std::string_view content);
// Renames `temp` over `target`; "" or the reason (the temporary is then removed).
std::string renameOver(const std::filesystem::path& temp, const std::filesystem::path& target);

// The hidden temporary name used for the file `file_name` by process `pid`
// (a name too long to take the mark gives up its end for it).
std::string temporaryFileName(std::string_view file_name, long pid, int attempt);

// The process that owns the temporary `file_name`, or 0 when the name is not
// one of ours.
long temporaryFileOwner(std::string_view file_name);

// Removes the temporaries in `folder` whose writer no longer runs: its
// process is gone and nobody holds the lock a writer keeps on its file.
void removeStaleTemporaries(const std::filesystem::path& folder);

// The short reason for a failed write with the error number `err`.
std::string writeFailureReason(int err);

}  // namespace bathysim
