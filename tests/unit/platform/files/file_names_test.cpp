// Typed file names: which names are refused, and how characters 128..255
// are kept on disk and found again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, OnlyPlainNamesAreTaken) {
  const std::pair<std::string, std::string> refused[] = {
      {"a/b", "no \"/\" in a file name"},        {"/etc/passwd", "no \"/\" in a file name"},
      {"..", "not a plain file name"},            {".", "not a plain file name"},
      {"", "not a plain file name"},              {std::string("a\0b", 3), "no control characters"},
      {"tab\there", "no control characters"},     {"del\x7f", "no control characters"},
      {"nl\n", "no control characters"},
  };
  for (const auto& [name, why] : refused) EXPECT_EQ(fileNameProblem(name), why) << name;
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
  EXPECT_EQ(files.writeAtomically("../up.sub", "x"), "no \"/\" in a file name");
  EXPECT_FALSE(fs::exists(dir.parent_path() / "up.sub"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
