/*
 * Plays one fixed set of keys through the console dialogue on fakes and hands out the screens it
 * showed. The recording terminal gathers them, the run must end without an error and with bytes
 * printed, and the result is kept for later calls.
 */
#include "typical_run_screens.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "dialogue/dialogue_flow.h"
#include "fakes/fakes.h"
#include "ports/printer_ports.h"
#include "print/printer_channel.h"

namespace cdinsert::bench {

namespace {

constexpr std::string_view kTypedKeys = "y\rHello World\r2\rFirst line\rSecond\r";

class RecordingTerminal : public console::Terminal {
 public:
  void show(const console::Screen& screen) override { screens.push_back(screen); }
  void beep() override {}

  std::vector<console::Screen> screens;
};

std::vector<console::Screen> recordTypicalRun() {
  console::BreakRequest breakRequest;
  RecordingTerminal terminal;
  fakes::FakeKeyboard keyboard;
  for (const char c : kTypedKeys) keyboard.press(fakes::key(static_cast<uint8_t>(c)));
  fakes::FakeClock clock;
  fakes::RecordingPort port;
  console::Console console(terminal, keyboard, clock, breakRequest);
  const int16_t error = runProgram(console, port, ports::printerFormNames());
  if (error != 0) throw std::runtime_error("the typical run raised error " + std::to_string(error));
  if (port.bytes.empty()) throw std::runtime_error("the typical run printed nothing");
  // The move is spelled out because a plain return of a local's member would copy the screens.
  return std::move(terminal.screens);
}

}  // namespace

const std::vector<console::Screen>& typicalRunScreens() {
  // Recorded on the first call only; if that throws, the next call records again.
  static const std::vector<console::Screen> screens = recordTypicalRun();
  return screens;
}

}  // namespace cdinsert::bench
