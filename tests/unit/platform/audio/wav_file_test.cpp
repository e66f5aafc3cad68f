// A WAV file streamed as its samples come: the same bytes as the whole file
// written at once, into a regular file (through a hidden temporary, the name
// untouched until the end) and into a pipe; a file never finished is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<int16_t> someSamples(size_t n) {
  std::vector<int16_t> samples(n);
  for (size_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(i * 7919 % 65536 - 32768);
  return samples;
}

// Writes `samples` in pieces of `piece` samples.
std::string streamInto(WavFile& file, const std::vector<int16_t>& samples, size_t piece) {
  for (size_t at = 0; at < samples.size(); at += piece) {
    const size_t n = std::min(piece, samples.size() - at);
    if (std::string why = file.add(std::span(samples).subspan(at, n)); !why.empty()) return why;
  }
  return file.finish();
}

TEST(WavFile, StreamedBytesEqualTheWholeFileAndTheNameWaitsForTheEnd) {
  struct Case {
    const char* name;
    size_t samples;
    size_t piece;
    bool existing;
  };
  const std::vector<Case> cases = {
      {"no samples", 0, 1, false},
      {"one step", 4000, 4000, false},
      {"many steps over several writes", 100000, 4000, false},
      {"odd pieces over an older file", 70001, 333, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = testing::makeTempDir();
    const fs::path target = dir / "run.wav";
    if (c.existing) std::ofstream(target) << "older";
    const std::vector<int16_t> samples = someSamples(c.samples);
    WavFile file(16000);
    ASSERT_EQ(file.create(target), "");
    for (size_t at = 0; at < samples.size(); at += c.piece) {
      const size_t n = std::min(c.piece, samples.size() - at);
      ASSERT_EQ(file.add(std::span(samples).subspan(at, n)), "");
    }
    if (c.existing) {
      EXPECT_EQ(contents(target), "older");
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
    ASSERT_EQ(file.finish(), "");
    EXPECT_EQ(contents(target), wavBytes(samples, 16000));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

TEST(WavFile, APipeGetsTheHeaderWithItsSizesThenTheSamples) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::vector<int16_t> samples = someSamples(3000);
  WavFile file(16000);
  ASSERT_EQ(file.create("/proc/self/fd/" + std::to_string(ends[1])), "");
  ASSERT_EQ(streamInto(file, samples, 1000), "");
  ::close(ends[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(got, wavBytes(samples, 16000));
}

TEST(WavFile, OneNeverFinishedLeavesNothing) {
  const fs::path dir = testing::makeTempDir();
  {
    WavFile file(16000);
    ASSERT_EQ(file.create(dir / "cut.wav"), "");
    const std::vector<int16_t> samples = someSamples(50000);
    ASSERT_EQ(file.add(samples), "");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace bathysim
