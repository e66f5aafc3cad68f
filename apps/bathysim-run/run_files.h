// The runner's files besides the trace: what it reads and writes, for the
// checks made before anything is written, and the final text grid and
// screenshots, written whole or not at all with the reason in the message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "platform/files/output_files.h"
#include "platform/frame_buffer.h"

namespace bathysim {

// The key script or recording named on the command line.
std::vector<RoleFile> runnerInputs(const RunOptions& options);
// The screenshot, the text grid and the sound (the trace is the session's).
std::vector<RoleFile> runnerOutputs(const RunOptions& options);

// Throw RunFailure naming the file and the reason when it cannot be written.
void writeScreenshot(const FrameBuffer& frame, const std::string& path);
void writeTextGrid(const FrameBuffer& frame, const std::string& path);

// The message for a trace that stopped: "t.jsonl: cannot write the trace
// (disk full) after step 34; the run ends there".
std::string traceFailureMessage(const std::string& path, const std::string& reason, int64_t step);

}  // namespace bathysim
