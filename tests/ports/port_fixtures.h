#pragma once
// What the port tests share: a scratch folder, the process's open
// descriptors, file contents, and a break watch on a pipe.
#include <atomic>
#include <set>
#include <span>
#include <string>

#include "print/wait_interrupt.h"

namespace cdinsert::test {

// A fresh folder, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path(const std::string& name) const { return path_ + "/" + name; }
  bool empty() const;

 private:
  std::string path_;
};

std::set<int> openDescriptors();
// The descriptors open now that were not in `before` and lack FD_CLOEXEC.
std::set<int> inheritableSince(const std::set<int>& before);

std::string readFile(const std::string& path);
void writeExecutable(const std::string& path, const std::string& text);
// Every byte value once, 0x00 to 0xFF.
std::string everyByte();

// A break watch as the terminal is one: a pipe that wakes the wait, written
// for a key (no break) or for a break.
class PipeInterrupt final : public WaitInterrupt {
 public:
  PipeInterrupt();
  ~PipeInterrupt() override;
  PipeInterrupt(const PipeInterrupt&) = delete;
  PipeInterrupt& operator=(const PipeInterrupt&) = delete;

  std::span<const int> wakeFds() const override { return {&read_, 1}; }
  bool breakRequested() override;

  // Wakes the wait, as a key would.
  void wake();
  // Asks for a break; safe from another thread.
  void requestBreak();

 private:
  int read_ = -1;
  int write_ = -1;
  std::atomic<bool> requested_{false};
};

}  // namespace cdinsert::test
