// A typed key in a field editor, from its bytes on the terminal to the paint
// written back: the real terminal code (key decoder, screen painter) on a
// pseudo-terminal, the console and the field editors. One iteration is one
// key; the display is drained, and the next key typed, with the timer paused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "dialogue/field_editors.h"
#include "errors/error_numbers.h"
#include "terminal/monotonic_clock.h"
#include "terminal/posix_terminal.h"
#include "terminal_rig.h"

namespace cdinsert::bench {

namespace {

enum class Field { kTitle, kCoverLine };

struct FieldCase {
  const char* name;
  Field field;
  std::string prelude;  // typed at once before the timed keys
  std::vector<std::string> cycle;
};

// Types the keys of a cycle, one per wait: each wait ends the key before.
class CycledKeys : public console::Keyboard {
 public:
  CycledKeys(benchmark::State& state, TerminalRig& rig, terminal::PosixTerminal& terminal,
             const FieldCase& fieldCase)
      : state_(state),
        rig_(rig),
        terminal_(terminal),
        prelude_(fieldCase.prelude),
        cycle_(fieldCase.cycle) {}

  void watchBreak(console::BreakRequest& request) override {
    request_ = &request;
    terminal_.watchBreak(request);
  }
  void takeReady(std::deque<console::Key>& queue) override { terminal_.takeReady(queue); }
  void wait(std::deque<console::Key>& queue) override;

  void report() const;

 private:
  void startTiming();
  void takeKeyUntimed();
  void typeNextKey();

  benchmark::State& state_;
  TerminalRig& rig_;
  terminal::PosixTerminal& terminal_;
  std::string prelude_;
  const std::vector<std::string>& cycle_;
  console::BreakRequest* request_ = nullptr;
  std::size_t next_ = 0;
  bool timing_ = false;
  std::size_t keys_ = 0;
  std::size_t bytes_ = 0;
  std::size_t mostBytes_ = 0;
};

void CycledKeys::wait(std::deque<console::Key>& queue) {
  if (timing_) {
    takeKeyUntimed();
  } else {
    startTiming();
    if (!timing_) return terminal_.wait(queue);  // the prelude
  }
  if (!state_.KeepRunning()) return request_->request();
  terminal_.wait(queue);
}

// The key before has been painted: its bytes are counted, and the next key
// typed, outside the timing.
void CycledKeys::takeKeyUntimed() {
  state_.PauseTiming();
  const std::size_t painted = rig_.drain();
  ++keys_;
  bytes_ += painted;
  mostBytes_ = std::max(mostBytes_, painted);
  typeNextKey();
  state_.ResumeTiming();
}

// The first paint, and the prelude's, are not timed.
void CycledKeys::startTiming() {
  rig_.drain();
  if (!prelude_.empty()) {
    rig_.type(prelude_);
    prelude_.clear();
    return;
  }
  typeNextKey();
  timing_ = true;
}

void CycledKeys::typeNextKey() {
  rig_.type(cycle_[next_]);
  next_ = (next_ + 1) % cycle_.size();
}

void CycledKeys::report() const {
  state_.counters["bytes_per_key"] =
      static_cast<double>(bytes_) / static_cast<double>(std::max<std::size_t>(keys_, 1));
  state_.counters["most_bytes_per_key"] = static_cast<double>(mostBytes_);
}

void runEditor(console::Console& console, Field field) {
  FieldEditors editors(console);
  console::Text text;
  if (field == Field::kTitle) {
    editors.editTitle(text);
  } else {
    editors.editCoverLine(text, 1);
  }
}

void typeIntoField(benchmark::State& state, const FieldCase& fieldCase) {
  try {
    console::BreakRequest breakRequest;
    TerminalRig rig;
    terminal::PosixTerminal terminal(rig.keyboardFd(), rig.displayFd());
    CycledKeys keys(state, rig, terminal, fieldCase);
    terminal::MonotonicClock clock;
    console::Console console(terminal, keys, clock, breakRequest);
    console.startConsole();
    console.clearScreen();
    try {
      runEditor(console, fieldCase.field);
    } catch (const errors::ProgramEnd&) {
    }
    keys.report();
  } catch (const errors::RaisedError& error) {
    state.SkipWithError(("raised error " + std::to_string(error.number)).c_str());
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// `count` presses of `key`, then as many Backspaces, so the field never overflows.
std::vector<std::string> fillAndErase(const std::string& key, int count) {
  std::vector<std::string> keys(count, key);
  keys.insert(keys.end(), count, "\x7f");
  return keys;
}

// Text of `length` bytes in which a shift by one changes nearly every byte.
std::string varied(std::size_t length) {
  constexpr std::string_view kWords = "Pack my box with five dozen liquor jugs. ";
  std::string text;
  while (text.size() < length) text += kWords;
  text.resize(length);
  return text;
}

const std::vector<FieldCase>& fieldCases() {
  static const std::vector<FieldCase> cases = {
      {"FieldKey/CoverLine/letters", Field::kCoverLine, "", fillAndErase("a", 22)},
      {"FieldKey/CoverLine/accented", Field::kCoverLine, "", fillAndErase("\u00e9", 22)},
      {"FieldKey/CoverLine/left_arrow", Field::kCoverLine, "", fillAndErase("\x1b[D", 22)},
      {"FieldKey/Title/letters", Field::kTitle, "", fillAndErase("a", 44)},
      // A title longer than row 6 shows its end, so every key redraws the row.
      {"FieldKey/Title/beyond_view", Field::kTitle, varied(100), {"a", "\x7f"}},
  };
  return cases;
}

const bool registered = [] {
  for (const FieldCase& fieldCase : fieldCases())
    benchmark::RegisterBenchmark(fieldCase.name, typeIntoField, fieldCase)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  return true;
}();

}  // namespace

}  // namespace cdinsert::bench
