// The C API's statuses and the message of the last failure, shared by its
// files: each call ends in ok() or fail(), so the message always belongs to
// the last call made in the thread.
#pragma once

#include <string>

#include "bathysim/bathysim.h"

namespace bathysim::api {

// The calling thread's message of the last failure.
std::string& lastError();
// Records `message` as the last failure and returns `status`.
bathysim_status fail(bathysim_status status, std::string message);
// Empties the message and returns BATHYSIM_OK.
bathysim_status ok();

}  // namespace bathysim::api
