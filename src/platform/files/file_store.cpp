// Text files of the simulator: look-up in the working and data folders
// under the names' on-disk form, and atomic writing of a saved scenario.
#include "platform/files/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_names.h"

namespace bathysim {

namespace fs = std::filesystem;

std::vector<fs::path> FileStore::folders() const {
  std::vector<fs::path> all{work_dir_};
  all.insert(all.end(), data_dirs_.begin(), data_dirs_.end());
  return all;
}

std::string FileStore::folderList() const {
  std::string list;
  for (const fs::path& dir : folders()) list += (list.empty() ? "" : ", ") + dir.string();
  return list;
}

FileStore FileStore::forProgram(const char* argv0, fs::path work_dir) {
  std::vector<fs::path> data_dirs;
  std::error_code ec;
  if (argv0 != nullptr) {
#ifdef __EMSCRIPTEN__
    // Under node the process is node itself: the program is its script.
    fs::path exe = fs::absolute(argv0, ec);
#else
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
#endif
    if (!ec) data_dirs.push_back(exe.parent_path().parent_path() / "share" / "bathysim");
  }
  // Installed where it was built for, the folder next to the program is
  // the installed one: it is named once.
  const fs::path installed(BATHYSIM_INSTALL_DATA_DIR);
  if (data_dirs.empty() || data_dirs.front() != installed) data_dirs.push_back(installed);
  return FileStore(std::move(work_dir), std::move(data_dirs));
}

std::optional<fs::path> FileStore::find(const std::string& name) const {
  if (!fileNameProblem(name).empty()) return std::nullopt;
  const std::string on_disk = diskFileName(name);
  std::error_code ec;
  const fs::path in_work = work_dir_ / on_disk;
  if (fs::is_regular_file(in_work, ec)) return in_work;
  for (const fs::path& dir : data_dirs_) {
    const fs::path candidate = dir / on_disk;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

namespace {

std::string readFailureReason(int err) {
  switch (err) {
    case ENOENT:
      return "no such file";
    case EISDIR:
      return "is a folder";
    case EACCES:
    case EPERM:
      return "no permission";
    default:
      return std::generic_category().message(err);
  }
}

}  // namespace

std::optional<std::string> readFileContent(const fs::path& path, std::string* reason) {
  // A folder opens, and reads as nothing with a stream: it is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  struct stat info {};
  if (err == 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) err = EISDIR;
  // Read straight into the content, a block at a time: no block buffer in
  // the frame (a thread's stack may be 64 KB in all).
  constexpr size_t kBlock = 1 << 16;
  std::string content;
  while (err == 0) {
    const size_t had = content.size();
    content.resize(had + kBlock);
    const ssize_t got = ::read(fd, content.data() + had, kBlock);
    content.resize(had + static_cast<size_t>(got > 0 ? got : 0));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
  }
  if (fd >= 0) ::close(fd);
  if (err == 0) return content;
  if (reason != nullptr) *reason = readFailureReason(err);
  return std::nullopt;
}

std::string FileStore::readWhole(const std::string& name) const {
  const std::string problem = fileNameProblem(name);
  if (!problem.empty()) throw RunFailure(diskFileName(name) + ": " + problem);
  const std::optional<fs::path> path = find(name);
  if (!path) throw RunFailure("cannot find " + diskFileName(name) + " (looked in " + folderList() + ")");
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw RunFailure(path->string() + ": cannot open for reading");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw RunFailure(path->string() + ": read error");
  return content.str();
}

std::string FileStore::writeAtomically(const std::string& name, const std::string& content) const {
  const std::string problem = fileNameProblem(name);
  if (!problem.empty()) return problem;
  return writeFileAtomically(work_dir_ / diskFileName(name), content);
}

}  // namespace bathysim
