// Reading an input whole, checked for what it is and bounded by its kind.
#include "platform/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

namespace bathysim {

namespace fs = std::filesystem;

namespace {

std::string openFailureReason(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EISDIR:
      return "is a folder";
    case EACCES:
    case EPERM:
      return "no permission";
    case ENXIO:
      return "is a socket";
    default:
      return std::generic_category().message(err);
  }
}

std::string typeProblem(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

std::string limitText(uint64_t bytes) {
  if (bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GB";
  if (bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return byteSizeText(bytes);
}

enum class Failure { kNone, kOpen, kSize, kMemory };

struct Outcome {
  Failure failure = Failure::kNone;
  std::string reason;  // for kOpen
  uint64_t size = 0;   // for kSize: at least this many bytes
};

// Reads the file whole into `content`, refusing what is not a regular file
// before opening it and again once open (it may have been replaced), and
// stopping one byte past the limit (a file may grow while it is read).
Outcome readBounded(const fs::path& path, const InputKind& kind, std::string& content) {
  Outcome out;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {Failure::kOpen, openFailureReason(errno), 0};
  if (std::string problem = typeProblem(info.st_mode); !problem.empty())
    return {Failure::kOpen, problem, 0};
  if (static_cast<uint64_t>(info.st_size) > kind.most_bytes) {
    return {Failure::kSize, "", static_cast<uint64_t>(info.st_size)};
  }
  // Not blocking on a FIFO put in its place meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {Failure::kOpen, openFailureReason(errno), 0};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {Failure::kOpen, typeProblem(info.st_mode), 0};
  }
  try {
    content.clear();
    content.reserve(static_cast<size_t>(info.st_size));
    // Read straight into the content, a block at a time: no block buffer in
    // the frame (a thread's stack may be 64 KB in all).
    constexpr size_t kBlock = size_t{1} << 16;
    while (true) {
      const size_t had = content.size();
      content.resize(had + kBlock);
      const ssize_t got = ::read(fd, content.data() + had, kBlock);
      content.resize(had + static_cast<size_t>(got > 0 ? got : 0));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        out = {Failure::kOpen, openFailureReason(errno), 0};
        break;
      }
      if (got == 0) break;
      if (content.size() > kind.most_bytes) {
        out = {Failure::kSize, "", content.size()};
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    out = {Failure::kMemory, "", 0};
  }
  ::close(fd);
  if (out.failure != Failure::kNone) std::string().swap(content);
  return out;
}

// Why a file that opened could not be read whole: its size, or memory.
std::string unreadable(const Outcome& out, const InputKind& kind) {
  const std::string name(kind.name);
  if (out.failure == Failure::kMemory) return "out of memory reading the " + name;
  return name + " of " + byteSizeText(out.size) + ": larger than any " + name + " (" +
         limitText(kind.most_bytes) + " at most)";
}

}  // namespace

std::string inputTypeProblem(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return openFailureReason(errno);
  return typeProblem(info.st_mode);
}

std::string folderTypeProblem(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "no such folder" : openFailureReason(errno);
  }
  if (S_ISDIR(info.st_mode)) return "";
  if (S_ISREG(info.st_mode)) return "is a file, not a folder";
  return typeProblem(info.st_mode);
}

std::string byteSizeText(uint64_t bytes) {
  const char* units[] = {"kB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

std::optional<std::string> readInputFile(const fs::path& path, const InputKind& kind,
                                         std::string* problem) {
  std::string content;
  const Outcome out = readBounded(path, kind, content);
  if (out.failure == Failure::kNone) return content;
  if (problem != nullptr) {
    *problem = out.failure == Failure::kOpen
                   ? "cannot open the " + std::string(kind.name) + " (" + out.reason + ")"
                   : unreadable(out, kind);
  }
  return std::nullopt;
}

std::optional<std::string> readFileContent(const fs::path& path, std::string* reason) {
  std::string content;
  const Outcome out = readBounded(path, kAnyInput, content);
  if (out.failure == Failure::kNone) return content;
  if (reason != nullptr)
    *reason = out.failure == Failure::kOpen ? out.reason : unreadable(out, kAnyInput);
  return std::nullopt;
}

}  // namespace bathysim
