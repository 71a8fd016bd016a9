// The terminal output of a whole typical run: the same sequence of screens
// drawn by the screen painter and by ncurses, side by side, each into a file.
// Before anything is counted, a terminal emulator checks that both drawings
// show every screen as the model has it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "emulated_screen.h"
#include "ncurses_drawing.h"
#include "terminal/screen_painter.h"
#include "typical_run_screens.h"

namespace cdinsert::bench {

namespace {

// What a drawing sent for screen `index`.
using ScreenBytes = std::function<void(std::size_t index, std::string_view bytes)>;

// A temporary file that is emptied before each drawing.
class SinkFile {
 public:
  SinkFile() : file_(std::tmpfile()) {
    if (!file_) throw std::runtime_error("cannot make a temporary file");
  }
  ~SinkFile() { std::fclose(file_); }
  SinkFile(const SinkFile&) = delete;
  SinkFile& operator=(const SinkFile&) = delete;

  int fd() const { return fileno(file_); }
  void empty() {
    if (ftruncate(fd(), 0) != 0 || lseek(fd(), 0, SEEK_SET) != 0)
      throw std::runtime_error("cannot empty the temporary file");
  }
  std::size_t size() const { return static_cast<std::size_t>(lseek(fd(), 0, SEEK_END)); }
  std::string read(std::size_t from, std::size_t to) const {
    std::string bytes(to - from, '\0');
    const ssize_t n = pread(fd(), bytes.data(), bytes.size(), static_cast<off_t>(from));
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }

 private:
  FILE* file_;
};

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) throw std::runtime_error("cannot write the painter's output");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// As the terminal code sends it: one paint, and one write, a screen.
std::size_t painterBytes(const std::vector<console::Screen>& screens, SinkFile& sink,
                         const ScreenBytes& sent = {}) {
  sink.empty();
  terminal::ScreenPainter painter(true, console::Screen::kRows, console::Screen::kColumns);
  std::string out;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    out.clear();
    painter.paint(screens[i], out);
    writeAll(sink.fd(), out);
    if (sent) sent(i, out);
  }
  return sink.size();
}

struct NcursesBytes {
  std::size_t setup = 0;    // before its first clear: draws nothing
  std::size_t screens = 0;  // from that clear to the last refresh
};

// ncurses' set-up and wind-up are left out: the painter sends neither.
NcursesBytes ncursesBytes(const std::vector<console::Screen>& screens, SinkFile& sink,
                          const ScreenBytes& sent = {}) {
  sink.empty();
  std::size_t end = 0;
  const std::size_t setup = drawWithNcurses(screens, sink.fd(), [&](std::size_t i) {
    const std::size_t start = end;
    end = sink.size();
    if (sent) sent(i, sink.read(start, end));
  });
  return {setup, end - setup};
}

void checkDrawing(const char* name, const std::vector<console::Screen>& screens,
                  const std::function<void(const ScreenBytes&)>& draw) {
  test::VirtualTerminal terminal(console::Screen::kRows, console::Screen::kColumns);
  draw([&](std::size_t i, std::string_view bytes) {
    terminal.feed(bytes);
    const std::string difference = differenceFrom(terminal, screens[i]);
    if (!difference.empty())
      throw std::runtime_error(std::string(name) + " drew screen " + std::to_string(i + 1) +
                               " wrong: " + difference);
  });
}

void typicalRunOutput(benchmark::State& state) {
  try {
    const std::vector<console::Screen>& screens = typicalRunScreens();
    SinkFile painterSink, ncursesSink;
    checkDrawing("the painter", screens,
                 [&](const ScreenBytes& sent) { painterBytes(screens, painterSink, sent); });
    checkDrawing("ncurses", screens,
                 [&](const ScreenBytes& sent) { ncursesBytes(screens, ncursesSink, sent); });
    std::size_t painter = 0;
    NcursesBytes ncurses;
    for (auto _ : state) {
      painter = painterBytes(screens, painterSink);
      ncurses = ncursesBytes(screens, ncursesSink);
    }
    state.counters["screens"] = static_cast<double>(screens.size());
    state.counters["painter_bytes"] = static_cast<double>(painter);
    state.counters["ncurses_bytes"] = static_cast<double>(ncurses.screens);
    state.counters["ncurses_setup_bytes"] = static_cast<double>(ncurses.setup);
    state.counters["ratio"] = static_cast<double>(painter) / static_cast<double>(ncurses.screens);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

const bool registered = [] {
  benchmark::AddCustomContext("ncurses", ncursesVersion());
  benchmark::RegisterBenchmark("TypicalRunOutput", typicalRunOutput)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  return true;
}();

}  // namespace

}  // namespace cdinsert::bench
