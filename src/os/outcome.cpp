/*
 * Builds failures from errno values and puts context before their reasons; outcomes of another
 * kind pass through within() unchanged.
 */
#include "os/outcome.h"

#include "os/message_text.h"

namespace cdinsert::os {

Outcome Outcome::systemError(int error) {
  return Outcome(Kind::kFailed, error, errorText(error));
}

Outcome Outcome::within(const std::string& context) const {
  if (kind_ != Kind::kFailed) return *this;
  return Outcome(kind_, error_, context + ": " + reason_);
}

}  // namespace cdinsert::os
