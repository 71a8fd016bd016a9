#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace cdinsert::test {

struct ReceivedByte {
  uint8_t value;
  std::chrono::steady_clock::time_point at;
};

// A printer on a Unix stream socket at a temporary path, served by a thread of
// its own. For every byte it takes it answers one status byte: 0x90 (selected,
// not busy) unless the script says otherwise for that byte. Bytes are counted
// from 0 over the emulator's whole life, and each is recorded, with the moment
// it arrived, before it is answered.
class PrinterEmulator {
 public:
  PrinterEmulator();
  ~PrinterEmulator();
  PrinterEmulator(const PrinterEmulator&) = delete;
  PrinterEmulator& operator=(const PrinterEmulator&) = delete;

  // Byte `index` is answered with `status` (0x20 out of paper, 0x08 I/O error,
  // 0x01 time-out).
  void answerAt(size_t index, uint8_t status);
  // Byte `index` is taken, then the connection is closed without an answer.
  void closeAt(size_t index);
  // From byte `index` on, bytes are taken and never answered.
  void silentFrom(size_t index);

  const std::string& path() const { return path_; }
  // The environment entry that sends the program's printing here.
  std::string environmentEntry() const { return "CDINSERT_PRINTER=unix:" + path_; }

  std::string bytes() const;
  std::vector<ReceivedByte> received() const;
  int connections() const;
  // Waits until at least `count` bytes have arrived.
  testing::AssertionResult waitForBytes(size_t count,
                                        std::chrono::milliseconds timeout = kDeadline) const;

 private:
  enum class Action { kAnswer, kClose, kSilent };
  struct Step {
    Action action;
    uint8_t status;
  };

  void serve();
  void serveConnection(int fd);
  Step stepFor(size_t index) const;

  std::string directory_;
  std::string path_;
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<size_t, Step> script_;
  size_t silentFrom_ = SIZE_MAX;
  std::vector<ReceivedByte> received_;
  int connections_ = 0;
  std::thread thread_;
};

}  // namespace cdinsert::test
