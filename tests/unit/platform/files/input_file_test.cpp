// Inputs are checked for what they are before they are read, and read no
// further than their kind's limit; names are printed with their control
// characters escaped.
#include "platform/files/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/printable_text.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

TEST(InputFile, RefusesWhatIsNoRegularFileAndWhatIsLargerThanItsKind) {
  const fs::path dir = testing::makeTempDir();
  constexpr InputKind kSmall{"key script", 16};
  std::ofstream(dir / "full.keys") << std::string(16, '0');
  std::ofstream(dir / "over.keys") << std::string(17, '0');
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600),
            0);  // never opened for reading: no writer would come
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "to-zero");
  struct Case {
    fs::path path;
    std::string problem;  // "" when read
  };
  const Case cases[] = {
      {dir / "full.keys", ""},
      {dir / "over.keys", "key script of 17 bytes: larger than any key script (16 bytes at most)"},
      {dir / "fifo", "cannot open the key script (is a FIFO)"},
      {dir / "folder", "cannot open the key script (is a folder)"},
      {"/dev/zero", "cannot open the key script (is a device)"},
      {dir / "to-zero", "cannot open the key script (is a device)"},
      {dir / "none", "cannot open the key script (no such file)"},
  };
  for (const Case& c : cases) {
    std::string problem;
    const std::optional<std::string> content = readInputFile(c.path, kSmall, &problem);
    EXPECT_EQ(problem, c.problem) << c.path;
    EXPECT_EQ(content.has_value(), c.problem.empty()) << c.path;
  }
  // A sparse file is refused by its size alone, before a byte is read.
  {
    std::ofstream(dir / "sparse.keys");
    fs::resize_file(dir / "sparse.keys", uintmax_t{2} << 30);
    std::string problem;
    EXPECT_FALSE(readInputFile(dir / "sparse.keys", kKeyScriptInput, &problem));
    EXPECT_EQ(problem, "key script of 2.0 GB: larger than any key script (16 MB at most)");
  }
  std::string reason;
  EXPECT_FALSE(readFileContent("/dev/zero", &reason));
  EXPECT_EQ(reason, "is a device");
  EXPECT_EQ(folderTypeProblem(dir / "full.keys"), "is a file, not a folder");
  EXPECT_EQ(folderTypeProblem(dir / "none"), "no such folder");
  EXPECT_EQ(folderTypeProblem(dir), "");
  fs::remove_all(dir);
}

TEST(PrintableText, EscapesControlCharactersAndKeepsLettersAndLineFeeds) {
  EXPECT_EQ(printableText("ab\x1b[31mc"), "ab\\x1B[31mc");
  EXPECT_EQ(printableText("one\ntwo\r\x7f"), "one\ntwo\\x0D\\x7F");
  EXPECT_EQ(printableText("\xc2\x9b"
                          "2J \xc3\xa9 \xe2\x94\x9c"),
            "\\x9B2J \xc3\xa9 \xe2\x94\x9c");  // C1 CSI; é and ├ kept
  EXPECT_TRUE(holdsControlCharacter("setup\r"));
  EXPECT_TRUE(holdsControlCharacter("a\nb"));
  EXPECT_FALSE(holdsControlCharacter("\xc3\xa9t\xc3\xa9"));
}

}  // namespace
}  // namespace bathysim
