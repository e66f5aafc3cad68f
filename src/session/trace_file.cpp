// The state trace file, buffered.
#include "session/trace_file.h"

#include "platform/device_failure.h"
#include "session/trace_writer.h"

namespace bathysim {

TraceFile::TraceFile(const std::string& path, size_t flush_size) : flush_size_(flush_size) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw RunFailure(path + ": cannot create the trace file");
  buffer_.reserve(flush_size_ * 2);
}

TraceFile::~TraceFile() { close(); }

void TraceFile::add(const SimState& s, int64_t step) {
  if (file_ == nullptr) return;
  appendTraceLine(buffer_, s, step);
  if (buffer_.size() >= flush_size_) flush();
}

void TraceFile::close() {
  if (file_ == nullptr) return;
  flush();
  std::fclose(file_);
  file_ = nullptr;
}

void TraceFile::flush() {
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fflush(file_);
  buffer_.clear();
}

}  // namespace bathysim
