#pragma once
#include <string>

namespace cdinsert::os {

// What an operation at the system's edge came to: the one answer of the
// descriptor transfers, the output files and the processes below the ports.
// Done, or what stopped it: the deadline, a break, the other side closing,
// or a failure with the system's errno (0 when it had none) and the reason
// in the user's words.
class [[nodiscard]] Outcome {
 public:
  enum class Kind { kDone, kTimedOut, kBreak, kClosed, kFailed };

  Outcome() = default;
  static Outcome timedOut() { return Outcome(Kind::kTimedOut, 0, ""); }
  static Outcome breakAsked() { return Outcome(Kind::kBreak, 0, ""); }
  static Outcome closed() { return Outcome(Kind::kClosed, 0, "connection closed"); }
  // A failure the system reported: the reason is errorText(error).
  static Outcome systemError(int error);
  // A failure told in the program's own words, with the errno behind it if any.
  static Outcome failed(std::string reason, int error = 0) {
    return Outcome(Kind::kFailed, error, std::move(reason));
  }

  bool ok() const { return kind_ == Kind::kDone; }
  Kind kind() const { return kind_; }
  int error() const { return error_; }
  const std::string& reason() const { return reason_; }
  // The same outcome with `context` put before its reason ("cannot start x: ...").
  Outcome within(const std::string& context) const;

 private:
  Outcome(Kind kind, int error, std::string reason)
      : kind_(kind), error_(error), reason_(std::move(reason)) {}

  Kind kind_ = Kind::kDone;
  int error_ = 0;
  std::string reason_;
};

}  // namespace cdinsert::os
