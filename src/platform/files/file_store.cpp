// Text files of the simulator: look-up in the working and data folders
// under the names' on-disk form, and atomic writing of a saved scenario.
#include "platform/files/file_store.h"

#include <system_error>

#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_names.h"

namespace bathysim {

namespace fs = std::filesystem;

// The order matches the look-up in find(), except that pinned names belong to no folder and so do
// not show here.
std::vector<fs::path> FileStore::folders() const {
  std::vector<fs::path> all;
  if (aside_) all.push_back(aside_->folder());
  all.push_back(work_dir_);
  all.insert(all.end(), data_dirs_.begin(), data_dirs_.end());
  return all;
}

std::string FileStore::folderList() const {
  // The saves kept aside are the replay's business: a message names the
  // folders the operator knows.
  std::string list = work_dir_.string();
  for (const fs::path& dir : data_dirs_) list += ", " + dir.string();
  return list;
}

// Takes effect for later saves only. The flag is read from the member because the parameter has
// been moved from by then; a null `aside` therefore turns the mode off, and saves go to the
// working folder again.
void FileStore::keepSavesAside(std::shared_ptr<SavesAside> aside, bool only_over_others,
                               std::function<void(const std::string& name)> kept_aside) {
  aside_ = std::move(aside);
  saving_aside_ = aside_ != nullptr;
  only_over_others_ = only_over_others;
  kept_aside_ = std::move(kept_aside);
}

FileStore FileStore::forProgram(const char* argv0, fs::path work_dir) {
  std::vector<fs::path> data_dirs;
  std::error_code ec;
  if (argv0 != nullptr) {
#ifdef __EMSCRIPTEN__
    // Under node the process is node itself: the program is its script.
    fs::path exe = fs::absolute(argv0, ec);
#else
    // argv0 is only the fallback here, since it may be a bare name found through PATH, which
    // absolute() would wrongly place in the current folder.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
#endif
    // Two parents up: /opt/sim/bin/prog gives /opt/sim/share/bathysim.
    if (!ec) data_dirs.push_back(exe.parent_path().parent_path() / "share" / "bathysim");
  }
  // Installed where it was built for, the folder next to the program is
  // the installed one: it is named once.
  const fs::path installed(BATHYSIM_INSTALL_DATA_DIR);
  if (data_dirs.empty() || data_dirs.front() != installed) data_dirs.push_back(installed);
  return FileStore(std::move(work_dir), std::move(data_dirs));
}

// Pins are searched in the order they were added, so the first pin of a name wins over a later
// one.
void FileStore::pin(std::string name, fs::path path) { pinned_.emplace_back(std::move(name), std::move(path)); }

std::optional<fs::path> FileStore::find(const std::string& name) const {
  if (!fileNameProblem(name).empty()) return std::nullopt;
  for (const auto& [pinned, path] : pinned_) {
    if (pinned == name) return path;
  }
  const std::string on_disk = diskFileName(name);
  // Comes before the working folder so that a replay reads back what it saved, even after
  // savesToWorkFolder().
  if (aside_ && aside_->holds(on_disk)) return aside_->folder() / on_disk;
  std::error_code ec;
  const fs::path in_work = work_dir_ / on_disk;
  // symlink_status does not follow the link, so a dangling link counts as found and hides a file
  // of that name in the data folders.
  if (fs::exists(fs::symlink_status(in_work, ec))) return in_work;
  for (const fs::path& dir : data_dirs_) {
    const fs::path candidate = dir / on_disk;
    if (fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
  return std::nullopt;
}

std::string FileStore::readWhole(const std::string& name, const InputKind& kind) const {
  const std::string problem = fileNameProblem(name);
  // Checked here as well because find() gives nothing for a bad name, which would be reported as a
  // missing file.
  if (!problem.empty()) throw RunFailure(diskFileName(name) + ": " + problem);
  const std::optional<fs::path> path = find(name);
  if (!path) throw RunFailure("cannot find " + diskFileName(name) + " (looked in " + folderList() + ")");
  std::string problem_reading;
  std::optional<std::string> content = readInputFile(*path, kind, &problem_reading);
  if (!content) throw RunFailure(path->lexically_normal().string() + ": " + problem_reading);
  return std::move(*content);
}

std::string FileStore::writeAtomically(const std::string& name, const std::string& content) const {
  const std::string problem = fileNameProblem(name);
  if (!problem.empty()) return problem;
  const std::string on_disk = diskFileName(name);
  const fs::path in_work = work_dir_ / on_disk;
  if (!aside_) return writeFileAtomically(in_work, content);
  if (!saving_aside_) {
    // The operator's save: theirs from now on, in the working folder.
    const std::string reason = writeFileAtomically(in_work, content);
    // Dropped only once the write has succeeded: find() prefers the copy kept aside, which would
    // otherwise hide the new file, while after a failure it is still the latest save.
    if (reason.empty()) aside_->drop(on_disk);
    return reason;
  }
  // A name already held aside stays there; written to the working folder, its new content would be
  // hidden by the older copy.
  if (only_over_others_ && !aside_->holds(on_disk) && !replacesOthers(in_work, on_disk, content)) {
    const std::string reason = writeFileAtomically(in_work, content);
    // Remembered so that the replay's next save of this name, with other content, counts as
    // replacing its own file.
    if (reason.empty()) aside_->written_through.insert(on_disk);
    return reason;
  }
  const std::string reason = writeFileAtomically(aside_->folder() / on_disk, content);
  // Told at each such save, a repeated one included, with the typed name rather than the on-disk
  // form.
  if (reason.empty() && only_over_others_ && kept_aside_) kept_aside_(name);
  return reason;
}

bool FileStore::replacesOthers(const fs::path& in_work, const std::string& on_disk, const std::string& content) const {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(in_work, ec))) return false;
  if (aside_->written_through.count(on_disk) != 0) return false;
  const std::optional<std::string> there = readFileContent(in_work);
  // A file that cannot be read counts as the operator's, since its content cannot be shown to be
  // the same; identical content loses nothing.
  return !there || *there != content;
}

}  // namespace bathysim
