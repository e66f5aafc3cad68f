// The runner under node reads and writes the real files through node's fs,
// which knows two things about files that do not hold for streams:
// - every file it opens gets a position that reads and writes go to, and a
//   pipe, a FIFO, a terminal or a socket refuses those (ESPIPE): these are
//   opened as streams, read and written where they stand;
// - a descriptor node has set not to block (a pipe it shares) refuses a
//   write into a full pipe (EAGAIN): such a write waits for the reader and
//   goes on. node cannot wait for a descriptor to become writable without
//   leaving the call, so the wait is a sleep of a few milliseconds at a time
//   (Atomics.wait sleeps on node's main thread without spinning).
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  var nodeFs = require('fs');
  var open = FS.open;
  FS.open = function () {
    var stream = open.apply(this, arguments);
    if (stream.nfd !== undefined) {
      var st = nodeFs.fstatSync(stream.nfd);
      if (st.isFIFO() || st.isCharacterDevice() || st.isSocket()) stream.seekable = false;
    }
    return stream;
  };
  var pause = new Int32Array(new SharedArrayBuffer(4));
  var write = FS.write;
  FS.write = function () {
    for (;;) {
      try {
        return write.apply(this, arguments);
      } catch (e) {
        if (!(e instanceof FS.ErrnoError) || e.errno !== ERRNO_CODES.EAGAIN) throw e;
        Atomics.wait(pause, 0, 0, 2);
      }
    }
  };
});
