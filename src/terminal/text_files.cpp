// Text files of the simulator: look-up in the working and data folders, and
// atomic writing of a saved scenario (written in full to a fresh temporary
// file beside the target, flushed to disk, then renamed over the target, so
// an existing file is either kept whole or replaced whole).
#include "terminal/text_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "terminal/device_failure.h"

namespace bathysim {

namespace fs = std::filesystem;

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
  data_dirs.emplace_back(BATHYSIM_INSTALL_DATA_DIR);
  return FileStore(std::move(work_dir), std::move(data_dirs));
}

std::optional<fs::path> FileStore::find(const std::string& name) const {
  std::error_code ec;
  const fs::path in_work = work_dir_ / name;
  if (fs::is_regular_file(in_work, ec)) return in_work;
  for (const fs::path& dir : data_dirs_) {
    const fs::path candidate = dir / name;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::string FileStore::readWhole(const std::string& name) const {
  const std::optional<fs::path> path = find(name);
  if (!path) {
    std::string folders = work_dir_.string();
    for (const fs::path& dir : data_dirs_) folders += ", " + dir.string();
    throw RunFailure("cannot find " + name + " (looked in " + folders + ")");
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw RunFailure(path->string() + ": cannot open for reading");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw RunFailure(path->string() + ": read error");
  return content.str();
}

namespace {

bool writeAll(int fd, const std::string& content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::string FileStore::writeAtomically(const std::string& name, const std::string& content) const {
  std::error_code ec;
  const fs::path target = work_dir_ / name;
  if (fs::is_directory(target, ec)) return "is a folder";

  // A temporary name of our own, never an existing file.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return "cannot create";
  }
  if (fd < 0) return "cannot create";

  const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    return "write error";
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return "cannot replace";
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

}  // namespace bathysim
