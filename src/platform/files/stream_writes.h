// Writing into a stream (a pipe, a terminal, a FIFO) as it stands: the two
// things that differ under node, where a file opened by name is taken for
// one that is written at positions and where no write can wait on the pipe.
#pragma once

namespace bathysim {

// Has the stream opened as `fd` written where it stands, never at a
// position (a pipe or a terminal has none). Natively nothing is needed.
void writeWhereItStands(int fd);

// Waits until the stream `fd`, whose write met a full pipe (EAGAIN: a
// descriptor set not to block, as node sets its own), takes more; returns 0,
// or the error number when it cannot be waited on.
int waitUntilWritable(int fd);

}  // namespace bathysim
