// The state trace file, buffered; removed again when it cannot be written whole.
#include "session/trace_file.h"

#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"

namespace bathysim {

// Gathers trace lines in memory and passes them on once flush_size_ bytes are waiting. While no
// file is open, add and close do nothing and return "". A failed write goes from flush through
// fail, and its reason travels back to the caller.
void TraceFile::open() {
  if (path_.empty()) return;
  std::string problem = file_.create(path_);
  if (problem.empty()) problem = file_.publish();
  if (!problem.empty()) throw RunFailure(path_ + ": cannot create the trace file (" + problem + ")");
  buffer_.reserve(flush_size_ * 2);
}

std::string TraceFile::add(const SimState& s, int64_t step) {
  if (!enabled()) return "";
  writer_.append(buffer_, s, step);
  if (buffer_.size() >= flush_size_) return flush();
  return "";
}

std::string TraceFile::close() {
  if (!enabled()) return "";
  // After a failed flush the file is already discarded, so close returns before abandon.
  if (std::string reason = flush(); !reason.empty()) return reason;
  file_.abandon();
  return "";
}

std::string TraceFile::flush() {
  const int error = file_.append(buffer_);
  buffer_.clear();
  return error == 0 ? "" : fail(writeFailureReason(error));
}

std::string TraceFile::fail(const std::string& reason) {
  file_.discard();
  buffer_ = std::string();
  return reason;
}

}  // namespace bathysim
