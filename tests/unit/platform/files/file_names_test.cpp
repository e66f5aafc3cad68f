// Typed file names: which names are refused, and how characters 128..255
// are kept on disk and found again; hidden temporaries of atomic writes and
// the removal of those a killed writer left.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, OnlyPlainNamesAreTaken) {
  for (const std::string& name : std::vector<std::string>{"a/b", "/etc/passwd", "..", ".", "", std::string("a\0b", 3),
                                                          "tab\there", "del\x7f", "nl\n"}) {
    EXPECT_EQ(fileNameProblem(name), "not a plain file name") << name;
  }
  for (const std::string& name : std::vector<std::string>{"mysave.sub", "..x", "a b", "x\\y", "\x80\xff", ".hidden"}) {
    EXPECT_EQ(fileNameProblem(name), "") << name;
  }
}

TEST(FileNames, HighCharactersAreTheirScreenLettersOnDisk) {
  EXPECT_EQ(diskFileName("a\xc3" "b"), "a\u251c" "b");  // 195 is the box piece on the screen
  EXPECT_EQ(diskFileName("\x81" "ber"), "\u00fc" "ber");
  EXPECT_EQ(diskFileName("plain"), "plain");
  // Every code comes back from its disk form, and no two share one.
  std::vector<std::string> seen;
  for (int code = 128; code < 256; ++code) {
    const std::string typed(1, static_cast<char>(code));
    const std::string disk = diskFileName(typed);
    EXPECT_EQ(typedFileName(disk), typed) << code;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), disk), 0) << code;
    seen.push_back(disk);
  }
  EXPECT_EQ(typedFileName("\xc3"), std::nullopt);           // not UTF-8
  EXPECT_EQ(typedFileName("\u4e2d"), std::nullopt);         // not in the code page
}

TEST(FileNames, FileStoreReadsAndWritesUnderTheDiskName) {
  const fs::path dir = testing::makeTempDir();
  const FileStore files = testing::storeIn(dir.string());
  EXPECT_EQ(files.writeAtomically("\x81" "ber.sub", "x"), "");
  EXPECT_EQ(testing::filesIn(dir), std::vector<std::string>{"\u00fcber.sub"});
  EXPECT_EQ(files.readWhole("\x81" "ber.sub"), "x");
  EXPECT_EQ(files.writeAtomically("../up.sub", "x"), "not a plain file name");
  EXPECT_FALSE(fs::exists(dir.parent_path() / "up.sub"));
  fs::remove_all(dir);
}

TEST(AtomicFile, TemporariesAreHiddenAndStaleOnesAreRemoved) {
  const fs::path dir = testing::makeTempDir();
  // A writer that was killed, one that still runs (this process), and
  // files that only look alike.
  const long gone = 4194303;  // above every pid the system hands out
  ASSERT_NE(::kill(static_cast<pid_t>(gone), 0), 0);
  const std::string stale = temporaryFileName("snap.sub", gone, 0);
  const std::string live = temporaryFileName("other.sub", ::getpid(), 3);
  EXPECT_EQ(stale.front(), '.');
  for (const std::string& name : {stale, live, std::string(".snap.sub.tmp-x-0"), std::string("notes.tmp-1-0")})
    std::ofstream(dir / name) << "part";
  EXPECT_EQ(temporaryFileOwner(stale), gone);
  EXPECT_EQ(temporaryFileOwner(live), ::getpid());
  EXPECT_EQ(temporaryFileOwner("notes.tmp-1-0"), 0);

  EXPECT_EQ(writeFileAtomically(dir / "snap.sub", "whole"), "");
  std::vector<std::string> expected{".snap.sub.tmp-x-0", live, "notes.tmp-1-0", "snap.sub"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testing::filesIn(dir), expected);
  std::ifstream in(dir / "snap.sub");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "whole");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
