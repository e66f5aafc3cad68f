// TraceFile: the state trace written to a file, one JSON line after every
// step (session/trace_writer.h), gathered in a buffer and written in large
// pieces. An empty path writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "state/sim_state.h"

namespace bathysim {

class TraceFile {
 public:
  // Throws RunFailure when the file cannot be created.
  explicit TraceFile(const std::string& path, size_t flush_size = size_t{1} << 20);
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  bool enabled() const { return file_ != nullptr; }
  void add(const SimState& s, int64_t step);
  // Writes what is buffered and closes the file.
  void close();

 private:
  void flush();
  std::FILE* file_ = nullptr;
  size_t flush_size_;
  std::string buffer_;
};

}  // namespace bathysim
