// Outputs checked before they are written: may the target be replaced, is
// it one of the inputs.
#include "platform/files/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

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

bool isStreamTarget(const fs::path& target) {
  // /dev/stdout and its like are links into the process's own descriptors,
  // whatever file those are; they are never replaced.
  std::error_code ec;
  const std::string absolute = fs::absolute(target, ec).lexically_normal().string();
  if (!ec && (absolute.starts_with("/dev/") || absolute.starts_with("/proc/"))) return true;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
}

std::string replaceProblem(const fs::path& target) {
  if (isStreamTarget(target)) return "not a regular file";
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

std::string outputProblem(const fs::path& target, bool streamed) {
  if (streamed && isStreamTarget(target)) return "";
  const fs::path folder = folderOf(target);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "no folder " + folder.string();
  // The superuser may make files in any folder.
  if (::geteuid() != 0 && !classMay(info, S_IWUSR | S_IXUSR)) return "cannot write in " + folder.string();
  return replaceProblem(target);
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
      if (out.path == outputs[j].path || sameFile(out.path, outputs[j].path)) {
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
    if (seen) continue;
    done.push_back(folder);
    removeStaleTemporaries(folder);
  }
}

}  // namespace bathysim
