// Saves kept aside: the folder's making, listing, refilling and removal.
#include "platform/files/saves_aside.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"
#include "platform/files/input_file.h"

namespace bathysim {

namespace fs = std::filesystem;

// The folder exists once this returns, and the last shared owner to let go removes it through the
// destructor.
std::shared_ptr<SavesAside> SavesAside::make(const std::string& name) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (name + "-XXXXXX")).string();
  // mkdtemp rewrites the X's in place, so afterwards the pattern is the real folder's path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw RunFailure("cannot make a folder for the replay's saves in " + base.string());
  // The constructor is private, which std::make_shared could not call.
  return std::shared_ptr<SavesAside>(new SavesAside(pattern));
}

SavesAside::~SavesAside() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(folder_, ec);
}

bool SavesAside::holds(const std::string& disk_name) const {
  std::error_code ec;
  // The link itself is looked at, so a dangling symbolic link counts as held.
  return fs::exists(fs::symlink_status(folder_ / disk_name, ec));
}

void SavesAside::drop(const std::string& disk_name) const {
  std::error_code ec;
  fs::remove(folder_ / disk_name, ec);
}

SavesAside::Contents SavesAside::contents() const {
  Contents all;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    // An entry that yields no content is left out.
    if (std::optional<std::string> content = readFileContent(it->path())) {
      all.emplace_back(it->path().filename().string(), std::move(*content));
    }
  }
  // Directory order is unspecified; sorting makes equal folders give equal lists.
  std::sort(all.begin(), all.end());
  return all;
}

void SavesAside::replaceContents(const Contents& contents) const {
  std::error_code ec;
  // Paths are gathered first, since removing entries during the walk could disturb it.
  std::vector<fs::path> old;
  for (fs::directory_iterator it(folder_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    old.push_back(it->path());
  }
  for (const fs::path& path : old) fs::remove(path, ec);
  for (const auto& [disk_name, content] : contents)
    writeFileAtomically(folder_ / disk_name, content);
}

}  // namespace bathysim
