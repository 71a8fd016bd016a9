#pragma once
// In-memory stand-ins for the terminal, the keyboard, the clock and the
// printer port, so the console and everything above it run in a test.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "errors/error_numbers.h"
#include "print/print_watch.h"
#include "print/printer_port.h"

namespace cdinsert::fakes {

class FakeTerminal : public console::Terminal {
 public:
  void show(const console::Screen& screen) override {
    ++shows;
    shown = screen;
  }
  void beep() override { ++beeps; }

  int shows = 0;
  int beeps = 0;
  console::Screen shown;
};

inline console::Key key(uint8_t character) {
  return console::Key{character, console::KeyId::kCharacter};
}
inline constexpr console::Key kLeftArrow{0, console::KeyId::kLeftArrow};
inline constexpr console::Key kArrowUp{0, console::KeyId::kOtherExtended};

// Keys typed in bursts: each wait delivers the next burst, or the break
// request. When the script runs out, the keyboard reports a break, as a
// vanished terminal does, so a test never hangs.
class FakeKeyboard : public console::Keyboard {
 public:
  struct Break {};
  using Step = std::variant<std::vector<console::Key>, Break>;

  FakeKeyboard& type(std::string_view bytes) {
    std::vector<console::Key> keys;
    for (const char c : bytes) keys.push_back(key(static_cast<uint8_t>(c)));
    steps.emplace_back(std::move(keys));
    return *this;
  }
  FakeKeyboard& press(console::Key k) {
    steps.emplace_back(std::vector<console::Key>{k});
    return *this;
  }
  FakeKeyboard& pressBreak() {
    steps.emplace_back(Break{});
    return *this;
  }

  void watchBreak(console::BreakRequest& request) override { breakRequest = &request; }
  void takeReady(std::deque<console::Key>& queue) override {
    queue.insert(queue.end(), typedAhead.begin(), typedAhead.end());
    typedAhead.clear();
  }
  void wait(std::deque<console::Key>& queue) override {
    ++waits;
    if (onWait) onWait();
    if (steps.empty()) {
      if (breakRequest) breakRequest->request();
      return;
    }
    Step step = std::move(steps.front());
    steps.pop_front();
    if (auto* keys = std::get_if<std::vector<console::Key>>(&step)) {
      queue.insert(queue.end(), keys->begin(), keys->end());
    } else if (breakRequest) {
      breakRequest->request();
    }
  }

  std::deque<Step> steps;
  std::vector<console::Key> typedAhead;  // keys already there before the next wait
  std::function<void()> onWait;
  console::BreakRequest* breakRequest = nullptr;
  int waits = 0;
};

class FakeClock : public console::Clock {
 public:
  void waitForTickChange() override {
    ++ticks;
    if (onTick) onTick();
  }
  long ticks = 0;
  std::function<void()> onTick;
};

// A console on the fakes, as every test above the terminal needs one.
struct FakeConsole {
  console::BreakRequest breakRequest;
  FakeTerminal terminal;
  FakeKeyboard keyboard;
  FakeClock clock;
  console::Console console{terminal, keyboard, clock, breakRequest};
};

// The print pipeline's front end, as the pipeline tests see it: a break to
// ask for, and a count of what the pipeline told it.
class FakePrintWatch : public PrintWatch {
 public:
  void checkBreak() override {
    if (!breakPending) return;
    breakPending = false;
    throw errors::ProgramEnd{};
  }
  void beforePrinterWait() override { ++waits; }
  void rowSent() override { ++rows; }
  bool breakPending = false;
  int waits = 0;
  int rows = 0;
};

// Records every byte and answers each with a status: ready, unless the
// test chose another answer for the byte at a given index.
class RecordingPort : public PrinterPort {
 public:
  uint8_t sendByte(uint8_t byte) override {
    const std::size_t index = attempts++;
    if (index == failAt) return failStatus;
    bytes += static_cast<char>(byte);
    return kStatusReady;
  }
  uint8_t endJob() override {
    ++jobsEnded;
    return endStatus;
  }
  std::string bytes;  // the bytes taken
  int jobsEnded = 0;
  uint8_t endStatus = kStatusReady;  // the answer to the end of the job
  std::size_t attempts = 0;
  std::size_t failAt = SIZE_MAX;
  uint8_t failStatus = kStatusReady;
};

// Row r of a screen as text, trailing blanks removed.
inline std::string rowText(const console::Screen& screen, int row) {
  std::string text;
  for (int c = 1; c <= console::Screen::kColumns; ++c)
    text += static_cast<char>(screen.cell(row, c).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace cdinsert::fakes
