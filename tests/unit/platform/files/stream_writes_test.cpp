// Whole writes into a pipe set not to block: a full pipe is waited on, a
// pipe whose reader has gone is an error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/files/atomic_file.h"

namespace bathysim {
namespace {

struct NonBlockingPipe {
  int read_end = -1;
  int write_end = -1;
  NonBlockingPipe() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    read_end = ends[0];
    write_end = ends[1];
    ::fcntl(write_end, F_SETFL, ::fcntl(write_end, F_GETFL) | O_NONBLOCK);
  }
  ~NonBlockingPipe() {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
};

TEST(StreamWrites, AFullPipeIsWaitedOnUntilASlowReaderTakesItAll) {
  NonBlockingPipe pipe;
  ASSERT_GE(pipe.write_end, 0);
  // Several pipefuls, so that writes meet a full pipe again and again.
  std::string content(1 << 20, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char piece[8192];
    ssize_t n = 0;
    while ((n = ::read(pipe.read_end, piece, sizeof piece)) > 0) {
      received.append(piece, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const int err = writeAllTo(pipe.write_end, content);
  ::close(pipe.write_end);
  pipe.write_end = -1;
  reader.join();
  EXPECT_EQ(err, 0);
  EXPECT_EQ(received, content);
}

TEST(StreamWrites, APipeWhoseReaderLeavesDuringTheWaitIsAnError) {
  NonBlockingPipe pipe;
  ASSERT_GE(pipe.write_end, 0);
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  // The reader takes a piece once the pipe is full, then goes away.
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char piece[8192];
    (void)::read(pipe.read_end, piece, sizeof piece);
    ::close(pipe.read_end);
  });
  const int err = writeAllTo(pipe.write_end, std::string(1 << 20, 'x'));
  reader.join();
  pipe.read_end = -1;
  ::sigaction(SIGPIPE, &before, nullptr);
  EXPECT_EQ(err, EPIPE);
}

}  // namespace
}  // namespace bathysim
