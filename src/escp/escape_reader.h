#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace cdinsert::escp {

// Reads one ESC sequence, byte by byte, after the ESC itself: the command
// byte, its parameters and any data block they announce. It knows the length
// of every command of a 9-pin ESC/P printer, so that a command the interpreter
// does not act on is passed over whole, data included, as the printer would;
// an unknown command byte ends the sequence at once.
class EscapeReader {
 public:
  // Takes the next byte; true once the sequence is complete.
  bool take(uint8_t byte);

  uint8_t command() const { return command_; }
  // Parameter i (0 to 2); 0 when the command has fewer.
  uint8_t parameter(size_t i) const { return i < parameters_.size() ? parameters_[i] : 0; }

 private:
  enum class Phase { kCommand, kParameters, kData, kUntilNul };

  bool parametersDone();
  void startData();

  Phase phase_ = Phase::kCommand;
  uint8_t command_ = 0;
  std::array<uint8_t, 3> parameters_{};
  size_t received_ = 0;
  size_t wanted_ = 0;
  size_t remaining_ = 0;
};

}  // namespace cdinsert::escp
