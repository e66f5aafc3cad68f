// The runner's inputs and outputs checked together, and its final images.
#include "run_files.h"

#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"
#include "platform/image/png_writer.h"
#include "platform/image/text_grid.h"

namespace bathysim {

// An option left off the command line is an empty string and adds no entry, so with neither file
// named the list is empty; when both are named, the key script comes first.
std::vector<RoleFile> runnerInputs(const RunOptions& options) {
  std::vector<RoleFile> inputs;
  if (!options.keys_file.empty()) inputs.push_back({"the key script", options.keys_file});
  if (!options.replay_file.empty()) inputs.push_back({"the recording", options.replay_file});
  return inputs;
}

// Each entry pairs the words for a file's role with its path as given; nothing is opened or
// created here.
std::vector<RoleFile> runnerOutputs(const RunOptions& options) {
  std::vector<RoleFile> outputs;
  if (!options.screenshot_file.empty()) outputs.push_back({"the screenshot", options.screenshot_file});
  if (!options.text_file.empty()) outputs.push_back({"the text grid", options.text_file});
  if (!options.audio_file.empty()) outputs.push_back({"the sound", options.audio_file});
  return outputs;
}

void writeScreenshot(const FrameBuffer& frame, const std::string& path) {
  // writePng's reason names the file already.
  const std::string problem = writePng(frame, path);
  // An empty string means the image was written; any other text becomes the exception's message
  // unchanged.
  if (!problem.empty()) throw RunFailure(problem);
}

void writeTextGrid(const FrameBuffer& frame, const std::string& path) {
  const std::string reason = writeOutputFile(path, textGridUtf8(frame));
  // Unlike the screenshot's, this reason gets the path put in front here, so the message still
  // names the file.
  if (!reason.empty()) throw RunFailure(path + ": cannot write the text grid (" + reason + ")");
}

// Only builds the text and throws nothing; `step` is printed as passed in.
std::string traceFailureMessage(const std::string& path, const std::string& reason, int64_t step) {
  return path + ": cannot write the trace (" + reason + ") after step " + std::to_string(step) +
         "; the run ends there";
}

}  // namespace bathysim
