// TraceFile: the state trace written to a file, one JSON line after every
// step (session/trace_writer.h), gathered in a buffer and written in large
// pieces. It replaces any file or link of its name once start-up is done
// (platform/files/streamed_file.h); a piece that cannot be written removes
// it again, so a trace cut short by a full disk leaves nothing under its
// name (one cut short by a kill stays as far as it was written). An empty
// path writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/streamed_file.h"
#include "session/trace_writer.h"
#include "state/sim_state.h"

namespace bathysim {

class TraceFile {
 public:
  explicit TraceFile(std::string path, size_t flush_size = size_t{1} << 20)
      : path_(std::move(path)), flush_size_(flush_size) {}

  const std::string& path() const { return path_; }
  // Starts the file; throws RunFailure naming it when it cannot be made.
  void open();
  bool enabled() const { return file_.isOpen(); }
  // Adds the line of a step; "" or, once, the reason the trace could not be
  // written ("disk full"): the trace is then off and the file removed.
  std::string add(const SimState& s, int64_t step);
  // Writes what is buffered and closes the file; "" or the reason it could
  // not (the trace is then off and removed, as above).
  std::string close();

 private:
  std::string flush();
  std::string fail(const std::string& reason);
  std::string path_;
  size_t flush_size_;
  StreamedFile file_;
  TraceLineWriter writer_;
  std::string buffer_;
};

}  // namespace bathysim
