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

#include "print/print_watch.h"
#include "print/printer_port.h"
#include "services/clock.h"
#include "services/console.h"
#include "services/errors.h"
#include "services/keyboard.h"
#include "services/screen.h"
#include "services/terminal.h"

namespace cdinsert::fakes {

class FakeTerminal : public Terminal {
 public:
  void show(const Screen& screen) override {
    ++shows;
    shown = screen;
  }
  void beep() override { ++beeps; }

  int shows = 0;
  int beeps = 0;
  Screen shown;
};

inline Key key(uint8_t character) {
  return Key{character, KeyId::kCharacter};
}
inline constexpr Key kLeftArrow{0, KeyId::kLeftArrow};
inline constexpr Key kArrowUp{0, KeyId::kOtherExtended};

// Keys typed in bursts: each wait delivers the next burst, or the break
// request. When the script runs out, the keyboard reports a break, as a
// vanished terminal does, so a test never hangs.
class FakeKeyboard : public Keyboard {
 public:
  struct Break {};
  using Step = std::variant<std::vector<Key>, Break>;

  FakeKeyboard& type(std::string_view bytes) {
    std::vector<Key> keys;
    for (const char c : bytes) keys.push_back(key(static_cast<uint8_t>(c)));
    steps.emplace_back(std::move(keys));
    return *this;
  }
  FakeKeyboard& press(Key k) {
    steps.emplace_back(std::vector<Key>{k});
    return *this;
  }
  FakeKeyboard& pressBreak() {
    steps.emplace_back(Break{});
    return *this;
  }

  void watchBreak(BreakRequest& request) override { breakRequest = &request; }
  void takeReady(std::deque<Key>& queue) override {
    queue.insert(queue.end(), typedAhead.begin(), typedAhead.end());
    typedAhead.clear();
  }
  void wait(std::deque<Key>& queue) override {
    ++waits;
    if (onWait) onWait();
    if (steps.empty()) {
      if (breakRequest) breakRequest->request();
      return;
    }
    Step step = std::move(steps.front());
    steps.pop_front();
    if (auto* keys = std::get_if<std::vector<Key>>(&step)) {
      queue.insert(queue.end(), keys->begin(), keys->end());
    } else if (breakRequest) {
      breakRequest->request();
    }
  }

  std::deque<Step> steps;
  std::vector<Key> typedAhead;  // keys already there before the next wait
  std::function<void()> onWait;
  BreakRequest* breakRequest = nullptr;
  int waits = 0;
};

class FakeClock : public Clock {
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
  BreakRequest breakRequest;
  FakeTerminal terminal;
  FakeKeyboard keyboard;
  FakeClock clock;
  Console console{terminal, keyboard, clock, breakRequest};
};

// The print pipeline's front end, as the pipeline tests see it: a break to
// ask for, and a count of what the pipeline told it.
class FakePrintWatch : public PrintWatch {
 public:
  void checkBreak() override {
    if (!breakPending) return;
    breakPending = false;
    throw ProgramEnd{};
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
inline std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int c = 1; c <= Screen::kColumns; ++c)
    text += static_cast<char>(screen.cell(row, c).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace cdinsert::fakes
