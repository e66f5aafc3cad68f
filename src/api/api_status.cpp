// The thread's message of the last failure (api_status.h).
#include "api/api_status.h"

#include <utility>

namespace bathysim::api {

std::string& lastError() {
  thread_local std::string message;
  return message;
}

bathysim_status fail(bathysim_status status, std::string message) {
  lastError() = std::move(message);
  return status;
}

bathysim_status ok() {
  lastError().clear();
  return BATHYSIM_OK;
}

}  // namespace bathysim::api
