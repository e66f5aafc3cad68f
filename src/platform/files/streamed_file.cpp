// A file written over time into a temporary and published under its name.
#include "platform/files/streamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_file.h"
#include "platform/files/output_files.h"

namespace bathysim {

std::string StreamedFile::create(const std::filesystem::path& target) {
  // Must run before target_ and temp_ change: it closes an earlier file and unlinks its temporary
  // if unpublished.
  abandon();
  target_ = target;
  if (isStreamTarget(target)) {
    // A pipe, a terminal or the standard output takes the pieces as they come.
    std::string reason;
    fd_ = openStreamTarget(target, reason);
    if (fd_ < 0) return reason;
    // Counting a stream as published makes publish() succeed without fsync or rename, and keeps
    // abandon() from unlinking temp_.
    published_ = true;
    stream_ = true;
    return "";
  }
  if (std::string problem = replaceProblem(target); !problem.empty()) return problem;
  std::string reason;
  fd_ = createTemporaryFor(target, temp_, reason);
  if (fd_ < 0) return reason;
  published_ = false;
  stream_ = false;
  return "";
}

int StreamedFile::append(std::string_view text) {
  if (fd_ < 0) return EBADF;
  return writeAllTo(fd_, text);
}

int StreamedFile::overwriteStart(std::string_view text) {
  if (fd_ < 0) return EBADF;
  if (stream_) return ESPIPE;
  size_t done = 0;
  while (done < text.size()) {
    // pwrite leaves the descriptor's offset alone, so append() still goes on at the end. After a
    // short write of 60 bytes out of 100, the next round writes 40 at offset 60.
    const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string StreamedFile::publish() {
  if (fd_ < 0) return "cannot write";
  if (published_) return "";
  // The data must reach the disk before the rename, or a power failure could leave the name on an
  // incomplete file. On failure the temporary stays open for abandon().
  if (::fsync(fd_) != 0) return writeFailureReason(errno);
  const std::string reason = renameOver(temp_, target_);
  if (!reason.empty()) {
    ::close(fd_);
    fd_ = -1;
    return reason;
  }
  published_ = true;
  return "";
}

void StreamedFile::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  // Once published, the temporary's name has become the target's.
  if (!published_) ::unlink(temp_.c_str());
}

void StreamedFile::discard() {
  if (fd_ < 0) return;
  if (published_ && !stream_) {
    struct stat ours {};
    struct stat named {};
    // Device and inode tell whether the name is still this file; lstat does not follow a link put
    // there since.
    if (::fstat(fd_, &ours) == 0 && ::lstat(target_.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
        ours.st_ino == named.st_ino) {
      ::unlink(target_.c_str());
    }
  }
  abandon();
}

}  // namespace bathysim
