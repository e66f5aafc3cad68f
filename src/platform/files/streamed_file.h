// StreamedFile: a file written piece by piece over a run (a trace, a
// recording) by the rule of the atomic writes: the pieces go into a hidden
// temporary beside the target, which is put under the target's name only
// by publish(); until then the name keeps whatever it held, and a file
// never published is removed again. An existing target is replaced as a
// whole (a symbolic link by the file, not the file it points to). A stream
// (a pipe, a device, the standard output: output_files.h) is written
// straight into, and never replaced or removed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bathysim {

class StreamedFile {
 public:
  StreamedFile() = default;
  ~StreamedFile() { abandon(); }
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // Starts the temporary for `target`; "" or a short reason ("read-only",
  // "disk full", ...: atomic_file.h).
  std::string create(const std::filesystem::path& target);
  bool isOpen() const { return fd_ >= 0; }
  // Appends `text`; 0 or the error number of the failed write.
  int append(std::string_view text);
  // Writes `text` over the start of a file being made (a header whose sizes
  // are known only at the end); 0 or the error number. A stream cannot be
  // gone back over: ESPIPE.
  int overwriteStart(std::string_view text);
  // Makes what was written last across a power failure and puts it under
  // the target's name; later pieces go on into the same file. "" or a reason.
  std::string publish();
  // Closes the file; one never published is removed.
  void abandon();
  // Closes the file and removes it, published or not (a pipe or a device
  // is only closed; a name that another file has taken since is left alone).
  void discard();

 private:
  int fd_ = -1;
  bool published_ = false;
  bool stream_ = false;
  std::filesystem::path temp_;
  std::filesystem::path target_;
};

}  // namespace bathysim
