// Saves kept aside: a folder of its own, made in the temporary folder and
// removed with the last store that uses it, where the saves of a replay go
// instead of the working folder (FileStore::keepSavesAside), and where the
// store then looks first, so that the replay reads back what it saved.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bathysim {

class SavesAside {
 public:
  // The files kept, as (on-disk name, content), by name.
  using Contents = std::vector<std::pair<std::string, std::string>>;

  // A new empty folder ("NAME-XXXXXX" in the temporary folder); throws
  // RunFailure when it cannot be made.
  static std::shared_ptr<SavesAside> make(const std::string& name);
  ~SavesAside();
  SavesAside(const SavesAside&) = delete;
  SavesAside& operator=(const SavesAside&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  bool holds(const std::string& disk_name) const;
  void drop(const std::string& disk_name) const;

  Contents contents() const;
  // Makes the folder hold exactly `contents`.
  void replaceContents(const Contents& contents) const;

  // The names the replay wrote in the working folder (its own files, which
  // a later save of the replay may replace).
  std::set<std::string> written_through;

 private:
  explicit SavesAside(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace bathysim
