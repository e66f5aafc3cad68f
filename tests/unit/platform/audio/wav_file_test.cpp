// A WAV file streamed as its samples come: the same bytes as the whole file
// written at once into a regular file, a whole file of what was written at
// every moment (a run cut short keeps it), a stream's header then the
// samples into a pipe, and a file that cannot be written gone.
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

TEST(WavFile, StreamedBytesEqualTheWholeFile) {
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
    ASSERT_EQ(streamInto(file, samples, c.piece), "");
    EXPECT_EQ(contents(target), wavBytes(samples, 16000));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

TEST(WavFile, OneCutShortIsAWholeFileOfWhatWasWritten) {
  // Steps of 4000 samples: what has been written is always whole steps under
  // a header that takes them in; what waits in memory is lost with the run.
  const fs::path dir = testing::makeTempDir();
  const std::vector<int16_t> samples = someSamples(4000 * 20);
  size_t written_steps = 0;
  {
    WavFile file(16000);
    ASSERT_EQ(file.create(dir / "cut.wav"), "");
    EXPECT_EQ(contents(dir / "cut.wav"), wavBytes({}, 16000));
    for (size_t step = 0; step < 20; ++step) {
      ASSERT_EQ(file.add(std::span(samples).subspan(step * 4000, 4000)), "");
      const std::string now = contents(dir / "cut.wav");
      const size_t steps_in_file = (now.size() - 44) / 8000;
      ASSERT_EQ(now, wavBytes(std::span(samples).first(steps_in_file * 4000), 16000));
      written_steps = steps_in_file;
    }
  }  // never finished
  EXPECT_GT(written_steps, 10u);
  EXPECT_EQ(contents(dir / "cut.wav"), wavBytes(std::span(samples).first(written_steps * 4000), 16000));
}

TEST(WavFile, APipeGetsAStreamsHeaderThenTheSamplesAsTheyCome) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    return got;
  };
  ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  const std::vector<int16_t> samples = someSamples(40000);
  WavFile file(16000);
  ASSERT_EQ(file.create("/proc/self/fd/" + std::to_string(ends[1])), "");
  ASSERT_EQ(file.add(samples), "");
  // Before the end: the header of a stream and every sample so far.
  std::string got = drain();
  std::string expected = wavBytes(samples, 16000);
  expected.replace(4, 4, "\xff\xff\xff\xff");
  expected.replace(40, 4, "\xff\xff\xff\xff");
  EXPECT_EQ(got, expected);
  ASSERT_EQ(file.add(std::span(samples).first(10)), "");
  ASSERT_EQ(file.finish(), "");
  ::close(ends[1]);
  got += drain();
  ::close(ends[0]);
  EXPECT_EQ(got.size(), expected.size() + 20);
  EXPECT_EQ(got.substr(expected.size()), wavBytes(std::span(samples).first(10), 16000).substr(44));
}

}  // namespace
}  // namespace bathysim
