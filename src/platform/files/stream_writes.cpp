// Stream writes that wait on a full pipe, natively and under node.
#include "platform/files/stream_writes.h"

#include <poll.h>

#include <cerrno>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// node's file system lends every stream it opens a position, and a write at
// a position into a pipe fails (ESPIPE): the stream is marked as one without.
EM_JS(void, bathysim_write_where_it_stands, (int fd), {
  if (typeof FS === 'undefined') return;
  var stream = FS.getStream(fd);
  if (stream) stream.seekable = false;
});

// node cannot wait for a descriptor to become writable without giving up the
// call stack, so the wait is a short sleep; Atomics.wait sleeps on node's
// main thread without spinning (node 18 has it).
EM_JS(void, bathysim_sleep_milliseconds, (int ms), {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
});
#endif

namespace bathysim {

void writeWhereItStands([[maybe_unused]] int fd) {
#ifdef __EMSCRIPTEN__
  bathysim_write_where_it_stands(fd);
#endif
}

int waitUntilWritable(int fd) {
#ifdef __EMSCRIPTEN__
  // The file system's poll answers "writable" at once; 2 ms lets a reader
  // at the other end take a good part of a full pipe.
  (void)fd;
  bathysim_sleep_milliseconds(2);
  return 0;
#else
  pollfd wanted{fd, POLLOUT, 0};
  while (::poll(&wanted, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  // POLLERR or POLLHUP (the reader is gone) is for the next write to report.
  return 0;
#endif
}

}  // namespace bathysim
