// Text files of the simulator: look-up in the working and data folders, and
// atomic writing of a saved scenario.
#include "terminal/text_files.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/program_end.h"

namespace bathysim {

namespace fs = std::filesystem;

FileStore FileStore::forProgram(const char* argv0, fs::path work_dir) {
  std::vector<fs::path> data_dirs;
  std::error_code ec;
  if (argv0 != nullptr) {
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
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
  if (!path) throw RunFailure(name + ": no such file");
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw RunFailure(name + ": cannot open for reading");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw RunFailure(name + ": read error");
  return content.str();
}

std::string FileStore::writeAtomically(const std::string& name, const std::string& content) const {
  std::error_code ec;
  const fs::path target = work_dir_ / name;
  if (fs::is_directory(target, ec)) return "is a folder";
  fs::path temp = target;
  temp += ".tmp-save";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create";
    out << content;
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return "write error";
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot replace";
  }
  return "";
}

}  // namespace bathysim
