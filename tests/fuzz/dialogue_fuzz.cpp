// The whole dialogue driven by arbitrary keys against the in-memory console
// and a printer that answers arbitrary statuses. Checks what must hold for
// any input, not only that nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_flow.h"
#include "fakes/fakes.h"

namespace {

using namespace cdinsert;

void require(bool condition) {
  if (!condition) std::abort();
}

// A port that fails once at a chosen byte, and must never be called after.
class OneFaultPort : public PrinterPort {
 public:
  OneFaultPort(std::size_t failAt, uint8_t status) : failAt_(failAt), status_(status) {}
  uint8_t sendByte(uint8_t byte) override {
    require(!failed_);
    if (bytes.empty() && onFirstByte) onFirstByte();
    if (bytes.size() == failAt_ && (status_ & 0x29)) {
      failed_ = true;
      return status_;
    }
    bytes += static_cast<char>(byte);
    return kStatusReady;
  }
  uint8_t endJob() override { return kStatusReady; }
  std::string bytes;
  std::function<void()> onFirstByte;

 private:
  std::size_t failAt_;
  uint8_t status_;
  bool failed_ = false;
};

// Columns on paper of one printed line: SO doubles until DC4 or the line end.
int paperColumns(std::string_view line) {
  int columns = 0;
  bool wide = false;
  for (const char c : line) {
    if (c == 0x0E)
      wide = true;
    else if (c == 0x14)
      wide = false;
    else
      columns += wide ? 2 : 1;
  }
  return columns;
}

void stripSuffix(std::string_view& line, std::string_view suffix) {
  if (line.ends_with(suffix)) line.remove_suffix(suffix.size());
}

// Every framed row (one that starts with a frame byte) is 47 columns wide
// without its marks and spacing codes, and ends with a frame byte.
void checkFramedRows(const std::string& stream) {
  std::size_t start = 0;
  for (std::size_t end; (end = stream.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string_view line(stream.data() + start, end - start);
    const auto first = static_cast<unsigned char>(line.empty() ? 0 : line.front());
    if (first != 0xB3 && first != 0xDA && first != 0xC3 && first != 0xC0) continue;
    for (std::string_view suffix : {" - cut here", " - fold here",
                                    "\x1b"
                                    "0",
                                    "\x1b"
                                    "2"})
      stripSuffix(line, suffix);
    require(std::string_view("\xB3\xBF\xB4\xD9").find(line.back()) != std::string_view::npos);
    require(paperColumns(line) == 47);
  }
}

// The error trap's reports on the screen: its words on a row of their own
// between two empty ones. Typed keys may show the same words, but in a
// field or as the continuation of an answer, next to the rows they go on.
int trapReports(const console::Screen& screen) {
  int n = 0;
  for (int r = 2; r < console::Screen::kRows; ++r)
    n += fakes::rowText(screen, r) == "There has been an error." &&
         fakes::rowText(screen, r - 1).empty() && fakes::rowText(screen, r + 1).empty();
  return n;
}

void checkCursor(const console::Screen& screen) {
  require(screen.cursorRow >= 1 && screen.cursorRow <= console::Screen::kRows);
  require(screen.cursorColumn >= 1 && screen.cursorColumn <= console::Screen::kColumns);
}

// Keys from the input: 0 followed by a selector stands for an extended key,
// the Left arrow or a break; any other byte is typed as itself.
void scriptKeys(fakes::FakeKeyboard& keyboard, std::string_view input) {
  std::vector<console::Key> burst;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<uint8_t>(input[i]);
    if (byte != 0 || i + 1 == input.size()) {
      burst.push_back(fakes::key(byte));
      continue;
    }
    const auto selector = static_cast<uint8_t>(input[++i]) % 3;
    if (selector == 2) {
      keyboard.steps.emplace_back(std::move(burst));
      burst.clear();
      keyboard.pressBreak();
    } else {
      burst.push_back(selector == 0 ? fakes::kArrowUp : fakes::kLeftArrow);
    }
  }
  keyboard.steps.emplace_back(std::move(burst));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::size_t failAt = data[0] * 16u + data[1];
  OneFaultPort port(failAt, data[2]);
  fakes::FakeConsole fake;
  fakes::FakeKeyboard& keyboard = fake.keyboard;
  console::Console& console = fake.console;
  scriptKeys(keyboard, std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));

  keyboard.onWait = [&] { checkCursor(console.screen()); };
  // Nothing reaches the printer before the line count has been answered.
  port.onFirstByte = [&] {
    const console::Screen& screen = console.screen();
    bool asked = false;
    for (int r = 1; r < screen.cursorRow; ++r)
      asked = asked || fakes::rowText(screen, r).starts_with("How many lines");
    require(asked && screen.cursorColumn == 1);
  };
  runProgram(console, port, "file:PATH or unix:PATH");
  checkCursor(console.screen());
  require(trapReports(console.screen()) <= 1);
  checkFramedRows(port.bytes);
  require(keyboard.waits <= static_cast<int>(size) + 2);  // the run always ends
  return 0;
}
