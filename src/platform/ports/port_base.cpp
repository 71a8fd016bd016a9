/*
 * Keeps the latest failure passed to fail(): while its status is nonzero, sendByte() and endJob()
 * return it and reach neither deliver() nor completeJob().
 */
#include "platform/ports/port_base.h"

#include "platform/ports/port_text.h"

namespace cdinsert::platform {

uint8_t PortBase::sendByte(uint8_t byte) {
  if (failedStatus_ != 0) return failedStatus_;
  return deliver(byte);
}

uint8_t PortBase::endJob() {
  if (failedStatus_ != 0) return failedStatus_;
  return completeJob();
}

// The status must not be 0, which stands for "no failure" here.
uint8_t PortBase::fail(uint8_t status, std::string reason) {
  failedStatus_ = status;
  reason_ = std::move(reason);
  return status;
}

uint8_t PortBase::failWithError(uint8_t status, int error) {
  return fail(status, errorText(error));
}

}  // namespace cdinsert::platform
