// Outputs checked before they are written: may the target be replaced, is
// it one of the inputs.
#include "platform/files/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <system_error>
#include <vector>

#include "platform/files/atomic_file.h"

namespace bathysim {

namespace fs = std::filesystem;

namespace {

bool inGroup(gid_t group) {
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

// Whether the mode grants the operator's class all of `owner_bits` (given
// for the owner; the group's and the others' are the same bits shifted).
bool classMay(const struct stat& info, mode_t owner_bits) {
  const uid_t user = ::geteuid();
  if (user == info.st_uid) return (info.st_mode & owner_bits) == owner_bits;
  if (inGroup(info.st_gid)) return (info.st_mode & (owner_bits >> 3)) == (owner_bits >> 3);
  return (info.st_mode & (owner_bits >> 6)) == (owner_bits >> 6);
}

// The write rule of output_files.h, from the file's mode alone.
bool mayWrite(const struct stat& info) {
  if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return classMay(info, S_IWUSR);
}

}  // namespace

fs::path folderOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

bool sameFile(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  if (!S_ISREG(first.st_mode) || !S_ISREG(second.st_mode)) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool sameName(const fs::path& a, const fs::path& b) {
  std::error_code a_error;
  std::error_code b_error;
  const fs::path first = fs::weakly_canonical(a, a_error);
  const fs::path second = fs::weakly_canonical(b, b_error);
  return !a.empty() && !b.empty() && !a_error && !b_error && first == second;
}

namespace {

// The program's own descriptor that a path like /proc/self/fd/N or
// /proc/PID/task/TID/fd/N names (after its folders are resolved), or -1.
int ownDescriptor(const fs::path& p) {
  std::vector<std::string> parts;
  for (const fs::path& part : p.relative_path()) parts.push_back(part.string());
  if (parts.size() < 4 || parts[0] != "proc") return -1;
  const std::string self = std::to_string(::getpid());
  if (parts[1] != "self" && parts[1] != "thread-self" && parts[1] != self) return -1;
  const size_t fd_at = parts.size() - 2;
  const bool plain = parts.size() == 4;
  const bool task = parts.size() == 6 && parts[2] == "task";
  if ((!plain && !task) || parts[fd_at] != "fd") return -1;
  int fd = -1;
  const std::string& number = parts.back();
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
  if (error != std::errc() || end != number.data() + number.size() || fd < 0) return -1;
  return ::fcntl(fd, F_GETFD) == -1 ? -1 : fd;
}

// Where a path leads: to one of the program's descriptors, and whether
// anywhere on the way it lies under /dev or /proc. Links are followed one
// by one (the folders on the way resolved at each), since /dev/stdout is a
// link to /proc/self/fd/1, which is itself no ordinary link.
struct Destination {
  int own_fd = -1;
  bool system = false;
};

Destination destinationOf(const fs::path& target) {
  Destination found;
  std::error_code ec;
  fs::path p = fs::absolute(target, ec);
  if (ec) return found;
  for (int hop = 0; hop < 40; ++hop) {
    fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) folder = p.parent_path();
    p = (folder / p.filename()).lexically_normal();
    const std::string text = p.string();
    if (text == "/dev" || text == "/proc" || text.starts_with("/dev/") || text.starts_with("/proc/")) {
      found.system = true;
    }
    if ((found.own_fd = ownDescriptor(p)) >= 0) return found;
    if (!fs::is_symlink(p, ec)) return found;
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) return found;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return found;
}

bool streamMode(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

}  // namespace

bool isStreamTarget(const fs::path& target) {
  if (target.empty()) return false;
  if (destinationOf(target).own_fd >= 0) return true;
  struct stat info {};
  return ::stat(target.c_str(), &info) == 0 && streamMode(info.st_mode);
}

bool isStandardOutput(const fs::path& target) {
  struct stat named {};
  struct stat ours {};
  if (target.empty() || ::stat(target.c_str(), &named) != 0 || ::fstat(1, &ours) != 0) return false;
  return named.st_dev == ours.st_dev && named.st_ino == ours.st_ino;
}

int openStreamTarget(const fs::path& target, std::string& reason) {
  const Destination to = destinationOf(target);
  // A descriptor of our own is taken as it stands (a pipe, a socket, or a
  // file the shell opened): opening its /proc name afresh would start a
  // file at its beginning and fails for a socket.
  const int fd = to.own_fd >= 0 ? ::fcntl(to.own_fd, F_DUPFD_CLOEXEC, 3)
                                : ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) reason = writeFailureReason(errno);
  return fd;
}

std::string replaceProblem(const fs::path& target) {
  if (isStreamTarget(target) || destinationOf(target).system) return "not a regular file";
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return "";
  if (S_ISLNK(info.st_mode)) {
    // The link is replaced; only what it points to can make that wrong.
    if (::stat(target.c_str(), &info) != 0) return "";
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return "";
  }
  if (S_ISDIR(info.st_mode)) return "is a folder";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (!mayWrite(info)) return "read-only";
  return "";
}

std::string outputProblem(const fs::path& target) {
  if (isStreamTarget(target)) return "";
  // Nothing is ever made under /dev or /proc: only their streams are written.
  if (destinationOf(target).system) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 ? "not a regular file" : "no such device";
  }
  const fs::path folder = folderOf(target);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "no folder " + folder.string();
  // The superuser may make files in any folder.
  if (::geteuid() != 0 && !classMay(info, S_IWUSR | S_IXUSR)) return "cannot write in " + folder.string();
  return replaceProblem(target);
}

std::string outputFolderProblem(const fs::path& folder) {
  if (destinationOf(folder).system) return "no folder is made under /dev or /proc";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return "not a folder";
  return "";
}

std::string outputClash(const std::vector<RoleFile>& inputs, const std::vector<RoleFile>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const RoleFile& out = outputs[i];
    for (const RoleFile& in : inputs) {
      if (sameFile(out.path, in.path)) {
        return out.path.string() + ": is " + in.role + " (" + in.path.string() + "); give " + out.role +
               " another name";
      }
    }
    for (size_t j = 0; j < i; ++j) {
      // Two outputs under one name: the same path twice, or one file by two.
      // Two streams may share one (the standard output takes both).
      if (isStreamTarget(out.path)) continue;
      if (sameName(out.path, outputs[j].path) || sameFile(out.path, outputs[j].path)) {
        return out.path.string() + ": is also " + outputs[j].role + "; give " + out.role + " another name";
      }
    }
  }
  return "";
}

void removeStaleTemporariesIn(const std::vector<fs::path>& folders) {
  std::vector<fs::path> done;
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    bool seen = false;
    for (const fs::path& earlier : done) seen = seen || earlier == folder;
    // Nothing under /dev or /proc is ever ours to remove.
    if (seen || destinationOf(folder / "x").system) continue;
    done.push_back(folder);
    removeStaleTemporaries(folder);
  }
}

}  // namespace bathysim
