#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/outcome.h"
#include "ports/descriptor_io.h"
#include "print/printer_port.h"
#include "print/wait_interrupt.h"

namespace cdinsert::ports {

// How long one byte may wait for the printer to take it, or to answer; the
// end of the job counts as the last byte's wait.
inline constexpr std::chrono::milliseconds kPortTimeOut{20'000};

// The most a port whose status never depends on the byte gathers before it
// hands the bytes over.
inline constexpr std::size_t kPieceSize = 64 * 1024;

// A printer port of this platform, and what every port shares: its name;
// the one deadline of the byte being offered, with the break watch; the
// delivery of a byte through a descriptor; once a byte has failed, the
// failure, which every later byte answers again without touching the
// printer; the bytes gathered in pieces for a port whose status never
// depends on the byte (a file, a pipe, the renderer), handed over when a
// piece is full and at the end of the job, and, where they reach the
// output as they go, at the end of each page too, so that an insert
// counted as sent has been handed over; and the end of the port, which
// lets go of a job that never completed (with any piece it still holds). Beyond what the channel
// needs, main gives the port its break watch and tells the user, after the terminal is restored,
// what became of the job.
class PortBase : public PrinterPort {
 public:
  ~PortBase() override = default;

  uint8_t sendByte(uint8_t byte) final;
  uint8_t endJob() final;
  void beginInsert(std::string_view title) final;
  // Every later wait for the printer also watches `interrupt` and gives up at
  // once, as a time-out, when a break has been asked for.
  void watchBreaks(WaitInterrupt& interrupt) { interrupt_ = &interrupt; }
  // The port as the user chose it, e.g. "/dev/usb/lp0" or "pdf:insert.pdf",
  // safe to show on a terminal.
  std::string name() const { return name_; }
  // The system's reason for the failure that ended printing; "" if none, or
  // when the port gave up for a break.
  std::string failureReason() const { return reason_; }
  // Whether the bytes taken so far reached the printer, the file or the
  // scheduler: not while the port still holds them (a file not yet in
  // place, a job not yet sent).
  bool bytesReached() const { return complete_ || !holdsBytes(); }
  // Closes what is open; a job that never completed leaves nothing behind.
  // Returns the line for standard error after a complete job that went to a
  // file (where it is), else "".
  std::string finish();

 protected:
  PortBase(std::string name, std::chrono::milliseconds timeOut);

  // Hands one byte to the printer; returns its status, through fail() when
  // the byte was not taken. A port that takes the stream in pieces opens
  // its output here, at the first byte, and passes it on to takeInPieces().
  virtual uint8_t deliver(uint8_t byte) = 0;
  // Finishes the job once its last byte has been delivered; returns its
  // status as deliver() does. A port that holds nothing has nothing to do.
  virtual uint8_t completeJob() { return kStatusReady; }
  // Closes what is open; `complete` tells whether the job completed, else
  // nothing of it may stay behind.
  virtual void release(bool complete) = 0;
  // Whether the port still holds the bytes it took, to hand them on at the
  // end of the job; a printer holds nothing.
  virtual bool holdsBytes() const { return false; }
  // After a complete job: the line that says where it went, "" for a printer.
  virtual std::string deliveredLine() const { return ""; }
  // The job's name, from the first insert's title, for a port whose jobs
  // have one.
  virtual void nameJob(std::string_view /*title*/) {}

  // The waits of the byte (or the end of the job) now being offered.
  PortWait& byteWait() { return wait_; }
  // Moves the deadline of those waits, for an end of the job that has a
  // deadline of its own.
  void waitUntil(PortClock::time_point deadline) { wait_ = PortWait(deadline, interrupt_); }
  std::chrono::milliseconds timeOut() const { return timeOut_; }
  // The inserts of the job so far, as the channel told them.
  std::size_t inserts() const { return inserts_; }
  // Whether a break is pending now, without waiting.
  bool breakAsked() { return interrupt_ != nullptr && interrupt_->breakRequested(); }
  // Hands one piece of the stream over; answers as deliver() does.
  using PieceWriter = std::function<uint8_t(std::span<const uint8_t> piece)>;
  // From this byte on the stream is gathered in pieces for `writer`;
  // answers for `byte` as for every byte gathered: taken, unless its piece
  // was handed over and not taken.
  uint8_t takeInPieces(uint8_t byte, PieceWriter writer);
  // Writes `byte` to `fd` within the byte's deadline. `late` says what took
  // nothing when the deadline passes, e.g. "printer not ready".
  uint8_t writeByteTo(int fd, uint8_t byte, Writer writer, std::string_view late);
  // The status for a transfer or wait that did not succeed: a time-out (the
  // deadline, or a break, which has no reason to tell), else an I/O error
  // with the outcome's reason.
  uint8_t failWait(const os::Outcome& outcome, std::string_view late);

  uint8_t fail(uint8_t status, std::string reason);
  uint8_t failWithError(uint8_t status, int error);
  void rename(std::string_view name);

 private:
  void startWait();
  uint8_t gather(uint8_t byte);
  uint8_t handOver();

  std::string name_;
  std::chrono::milliseconds timeOut_;
  WaitInterrupt* interrupt_ = nullptr;
  PortWait wait_{PortClock::time_point{}, nullptr};
  std::size_t inserts_ = 0;
  uint8_t failedStatus_ = 0;
  std::string reason_;
  bool complete_ = false;
  bool finished_ = false;
  PieceWriter pieceWriter_;  // set once the stream is taken in pieces
  std::vector<uint8_t> piece_;
  bool pageEnding_ = false;  // a form feed came, and the line end after it is awaited
};

}  // namespace cdinsert::ports
