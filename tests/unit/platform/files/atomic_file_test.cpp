// Atomic writes: hidden temporaries, and the removal of those a killed
// writer left.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/file_store.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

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

// The longest names a folder takes, and one longer: written, or refused
// with the reason.
TEST(AtomicFile, LongNamesAreWrittenOrRefusedWithTheReason) {
  const fs::path dir = testing::makeTempDir();
  for (const size_t length : {size_t{200}, size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'a');
    EXPECT_EQ(writeFileAtomically(dir / name, "whole"), "");
    EXPECT_EQ(writeOutputFile(dir / name, "again"), "");
    EXPECT_EQ(temporaryFileOwner(temporaryFileName(name, 12345, 7)), 12345);
  }
  EXPECT_EQ(writeFileAtomically(dir / std::string(256, 'a'), "whole"), "name too long");
  EXPECT_EQ(testing::filesIn(dir), (std::vector<std::string>{std::string(200, 'a'), std::string(255, 'a')}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
