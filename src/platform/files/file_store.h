// Text files of the simulator: where scenario and seafloor files are looked
// up (the working folder first, then the installed data folders) and how a
// saved scenario is written (atomically, platform/files/atomic_file.h). Names are
// the typed names (platform/files/file_names.h): a name that is not a plain file
// name is never found nor written, and characters 128..255 are looked up
// and written under their on-disk UTF-8 form. A replay's saves may be kept
// aside (platform/files/saves_aside.h), away from the operator's files.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/input_file.h"
#include "platform/files/saves_aside.h"

namespace bathysim {

class FileStore {
 public:
  FileStore() = default;
  FileStore(std::filesystem::path work_dir, std::vector<std::filesystem::path> data_dirs)
      : work_dir_(std::move(work_dir)), data_dirs_(std::move(data_dirs)) {}

  // The store of a program started from `argv0`: the current folder, then the
  // data folder next to the program (bin/../share/bathysim), then the
  // installed data folder.
  static FileStore forProgram(const char* argv0, std::filesystem::path work_dir = ".");

  // The path of `name` in the first folder that holds it, if any: whatever
  // it is there (a FIFO or a link to a device is found, for the reader to
  // refuse by name, rather than passed over for a file further on); a name
  // pinned to a file is that file, whatever the folders hold.
  std::optional<std::filesystem::path> find(const std::string& name) const;
  // Makes `name` (a file name as typed, "dive.sub") stand for the file at
  // `path`: a scenario made by a program rather than found in a folder.
  void pin(std::string name, std::filesystem::path path);

  // The whole content of `name`, an input of kind `kind`; throws RunFailure
  // when it cannot be read.
  std::string readWhole(const std::string& name, const InputKind& kind = kScenarioInput) const;

  // Writes `content` as `name` in the working folder, atomically. Returns ""
  // on success or a short reason ("not a plain file name", "read-only",
  // "disk full", "no permission", ...).
  std::string writeAtomically(const std::string& name, const std::string& content) const;

  // The saves of a replay (keys the operator did not type) kept out of the
  // working folder, in `aside`, which is then looked in first: all of them
  // (a debrief: nothing of the person's changes), or, `only_over_others`,
  // only those that would replace a file there that the replay did not
  // write, by another content (the window's replay: its saves land as they
  // always did unless they would lose one of the operator's files; each
  // kept aside is told to `kept_aside`).
  void keepSavesAside(std::shared_ptr<SavesAside> aside, bool only_over_others = false,
                      std::function<void(const std::string& name)> kept_aside = nullptr);
  // The operator's own saves from now on: into the working folder, each
  // taking the place of the one kept aside under its name (the others are
  // still read from there: the dive goes on with what it saved).
  void savesToWorkFolder() { saving_aside_ = false; }
  bool savingAside() const { return saving_aside_; }
  const std::shared_ptr<SavesAside>& savesAside() const { return aside_; }

  const std::filesystem::path& workDir() const { return work_dir_; }
  // The folder of the saves kept aside (if any), the working folder, then
  // the data folders, in look-up order.
  std::vector<std::filesystem::path> folders() const;
  // The working folder and the data folders as one line of text, separated
  // by commas.
  std::string folderList() const;

 private:
  // Whether a save of the replay as `on_disk` would replace a file in the
  // working folder that it did not write by another content.
  bool replacesOthers(const std::filesystem::path& in_work, const std::string& on_disk,
                      const std::string& content) const;

  std::filesystem::path work_dir_ = ".";
  std::vector<std::filesystem::path> data_dirs_;
  std::vector<std::pair<std::string, std::filesystem::path>> pinned_;
  std::shared_ptr<SavesAside> aside_;
  bool saving_aside_ = false;
  bool only_over_others_ = false;
  std::function<void(const std::string& name)> kept_aside_;
};

}  // namespace bathysim
