// The C API's statuses and the message of the last failure, shared by its
// files: each call ends in ok() or fail(), so the message always belongs to
// the last call made in the thread.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "bathysim/bathysim.h"
#include "platform/device_failure.h"

namespace bathysim::api {

// The calling thread's message of the last failure.
std::string& lastError();
// Records `message` as the last failure and returns `status`.
bathysim_status fail(bathysim_status status, std::string message);
// Empties the message and returns BATHYSIM_OK.
bathysim_status ok();

// Runs `body`, turning any exception into a status: the program's own
// failure (a file, a scenario) into `on_failure`, anything else into
// BATHYSIM_ERROR_RUN; no exception leaves a C function.
template <typename Body>
bathysim_status guarded(bathysim_status on_failure, Body body) {
  try {
    return body();
  } catch (const RunFailure& failure) {
    return fail(on_failure, failure.what());
  } catch (const std::bad_alloc&) {
    return fail(BATHYSIM_ERROR_RUN, "out of memory");
  } catch (const std::exception& error) {
    return fail(BATHYSIM_ERROR_RUN, error.what());
  } catch (...) {
    return fail(BATHYSIM_ERROR_RUN, "unknown failure");
  }
}

}  // namespace bathysim::api
