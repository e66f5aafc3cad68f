// Atomic file writing with hidden temporaries, and the removal of the
// temporaries that a killed writer left behind.
#include "platform/files/atomic_file.h"

#include "platform/files/output_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>

namespace bathysim {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".bathysim-tmp-";

bool processRuns(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// True when nobody holds the writer's lock on the file (the writer is gone).
bool unlocked(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool free = regular && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// Waits until `fd`, a stream set not to block whose pipe is full, takes
// more; 0, or the error number when it cannot be waited on. A reader that
// has gone (POLLERR, POLLHUP) is for the next write to report.
int waitUntilWritable([[maybe_unused]] int fd) {
#ifdef __EMSCRIPTEN__
  // Under node a write waits on a full pipe itself (web/node_streams.js),
  // and poll knows none of node's descriptors.
  return 0;
#else
  pollfd wanted{fd, POLLOUT, 0};
  while (::poll(&wanted, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
#endif
}

}  // namespace

int writeAllTo(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A full pipe set not to block (by whoever shares it, node for one):
      // the write goes on once the reader has taken some.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int err = waitUntilWritable(fd); err != 0) return err;
        continue;
      }
      return errno;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

std::string writeFailureReason(int err) {
  switch (err) {
    case EROFS:
      return "read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "disk full";
    case EACCES:
    case EPERM:
      return "no permission";
    case EISDIR:
      return "is a folder";
    case ENAMETOOLONG:
      return "name too long";
    case ENOENT:
    case ENOTDIR:
      return "no such folder";  // the folder was removed meanwhile
    default:
      return "cannot write";
  }
}

std::string temporaryFileName(std::string_view file_name, long pid, int attempt) {
  const std::string tail = std::string(kTemporaryMark) + std::to_string(pid) + "-" + std::to_string(attempt);
  // A name a folder takes has a temporary it takes: a long one gives up its
  // end (NAME_MAX, 255 bytes, on every file system of ours).
  constexpr size_t kLongestName = 255;
  const size_t room = kLongestName - 1 - tail.size();
  return "." + std::string(file_name.substr(0, room)) + tail;
}

long temporaryFileOwner(std::string_view file_name) {
  if (file_name.size() < 2 || file_name[0] != '.') return 0;
  const size_t mark = file_name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view tail = file_name.substr(mark + kTemporaryMark.size());
  long pid = 0;
  int attempt = 0;
  const char* end = tail.data() + tail.size();
  const auto [after_pid, pid_error] = std::from_chars(tail.data(), end, pid);
  if (pid_error != std::errc() || pid <= 0 || after_pid == end || *after_pid != '-') return 0;
  const auto [after_attempt, attempt_error] = std::from_chars(after_pid + 1, end, attempt);
  if (attempt_error != std::errc() || after_attempt != end || attempt < 0) return 0;
  return pid;
}

void removeStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const long owner = temporaryFileOwner(it->path().filename().string());
    if (owner == 0 || processRuns(owner)) continue;
    if (unlocked(it->path())) ::unlink(it->path().c_str());
  }
}

int createTemporaryFor(const fs::path& target, fs::path& temp, std::string& reason) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  removeStaleTemporaries(folder);
  // A temporary name of our own, never an existing file, locked while we
  // write it so that no one takes it for a leftover.
  const long pid = ::getpid();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder / temporaryFileName(target.filename().string(), pid, attempt);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) {
      reason = writeFailureReason(errno);
      return -1;
    }
  }
  reason = "cannot write";
  return -1;
}

std::string renameOver(const fs::path& temp, const fs::path& target) {
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return writeFailureReason(err);
  }
  // Make the new name itself last across a power failure.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return "";
}

std::string writeFileAtomically(const fs::path& target, std::string_view content) {
  if (std::string problem = replaceProblem(target); !problem.empty()) return problem;
  fs::path temp;
  std::string reason;
  const int fd = createTemporaryFor(target, temp, reason);
  if (fd < 0) return reason;
  int err = writeAllTo(fd, content);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return writeFailureReason(err);
  }
  return renameOver(temp, target);
}

}  // namespace bathysim

namespace bathysim {

std::string writeOutputFile(const fs::path& target, std::string_view content) {
  if (!isStreamTarget(target)) return writeFileAtomically(target, content);
  std::string reason;
  const int fd = openStreamTarget(target, reason);
  if (fd < 0) return reason;
  int err = writeAllTo(fd, content);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err == 0 ? "" : writeFailureReason(err);
}

}  // namespace bathysim
