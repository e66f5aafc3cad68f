// What an output may be written into: streams are written through, links
// replaced, nothing made under /dev or /proc, whatever way the name takes.
// Only looks at the names: nothing here writes outside its own folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/output_files.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

TEST(OutputFiles, StreamsLinksAndSystemFolders) {
  const fs::path dir = testing::makeTempDir();
  std::ofstream(dir / "plain.txt") << "x";
  std::ofstream(dir / "ro.txt") << "x";
  fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("plain.txt", dir / "to-plain");
  fs::create_symlink("/dev/null", dir / "to-null");
  fs::create_symlink("/dev/stdout", dir / "to-stdout");
  fs::create_symlink("/dev", dir / "dev-folder");
  fs::create_symlink("/proc/self", dir / "proc-self");
  // A descriptor of our own onto a regular file: a stream all the same.
  const int own = ::open((dir / "plain.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(own, 0);
  const std::string own_name = "/proc/self/fd/" + std::to_string(own);

  struct Case {
    fs::path target;
    bool stream;
    std::string output_problem;
  };
  const Case cases[] = {
      {dir / "new.txt", false, ""},
      {dir / "plain.txt", false, ""},
      {dir / "to-plain", false, ""},  // the link is replaced
      {dir / "ro.txt", false, "read-only"},
      {dir / "folder", false, "is a folder"},
      {dir / "fifo", true, ""},
      {dir / "to-null", true, ""},
      {dir / "to-stdout", true, ""},
      {"/dev/stdout", true, ""},
      {"/dev/null", true, ""},
      {own_name, true, ""},
      {dir / "proc-self" / "fd" / std::to_string(own), true, ""},
      {dir / "dev-folder" / "null", true, ""},
      // Never made under /dev or /proc, however the folder is reached.
      {dir / "dev-folder" / "bathysim-new.txt", false, "no such device"},
      {"/dev/bathysim-new.txt", false, "no such device"},
      {"/proc/self/bathysim-new.txt", false, "no such device"},
      {"/proc/self/status", false, "not a regular file"},
      {"/proc/self/fd/999999", false, "no such device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    EXPECT_EQ(isStreamTarget(c.target), c.stream);
    EXPECT_EQ(outputProblem(c.target), c.output_problem);
    // Nothing but a plain file or a link to one is ever replaced.
    if (c.stream) {
      EXPECT_EQ(replaceProblem(c.target), "not a regular file");
    }
  }
  std::string reason;
  const int fd = openStreamTarget(own_name, reason);
  ASSERT_GE(fd, 0) << reason;
  ASSERT_EQ(::write(fd, "yz", 2), 2);
  ::close(fd);
  ::close(own);
  std::ifstream in(dir / "plain.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "xyz");  // written on where the descriptor stood
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
