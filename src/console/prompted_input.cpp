// Prompted input: a question, "? " and one typed line, read as a text or a
// number.
#include "console/console.h"
#include "console/number_text.h"

namespace cdinsert::console {

namespace {
// The length counts typed bytes; Enter is not stored in the line.
constexpr std::size_t kLongestLine = 255;
constexpr unsigned char kBackspace = 8, kEscape = 27, kEnter = 13;
constexpr std::string_view kEraseBehind = "\x1d \x1d";
}  // namespace

Text Console::askText(std::string_view prompt) {
  writeScreenBytes(prompt);
  writeScreenBytes("? ");
  const std::string line = editLine();
  lineFeed();
  // The Text holds its own copy of the bytes, so it outlives `line`. Typing Abba, Gold gives Abba.
  return Text(firstField(line));
}

long double Console::askNumber(std::string_view prompt) {
  writeScreenBytes(prompt);
  writeScreenBytes("? ");
  const std::string line = editLine();
  lineFeed();
  // The number must start at the first byte parsed, so leading spaces go first; an empty line
  // gives 0.
  return parseNumberText(skipSpaces(line));
}

std::string Console::editLine() {
  // A hidden cursor is shown only while the line is typed.
  const bool wasHidden = !screen_.cursorVisible;
  if (wasHidden) showCursor(1);
  std::string line;
  for (;;) {
    const Key key = nextKey();
    const unsigned char byte = key.character;
    if (key.id == KeyId::kCharacter && byte >= 32 && byte <= 126) {
      // Once 255 bytes are held, further characters are dropped without an echo, so the screen and
      // `line` stay in step.
      if (line.size() < kLongestLine) {
        line += static_cast<char>(byte);
        writeScreenBytes(line.substr(line.size() - 1));
      }
    } else if ((key.id == KeyId::kCharacter && byte == kBackspace) || key.id == KeyId::kLeftArrow) {
      eraseLastTyped(line);
    } else if (key.id == KeyId::kCharacter && byte == kEscape) {
      while (!line.empty()) eraseLastTyped(line);
    } else if (key.id == KeyId::kCharacter && byte == kEnter) {
      break;
    }
  }
  if (wasHidden) showCursor(0);
  return line;
}

void Console::eraseLastTyped(std::string& line) {
  // With nothing typed, erasing would eat into the prompt.
  if (line.empty()) return;
  line.pop_back();
  writeScreenBytes(kEraseBehind);
}

}  // namespace cdinsert::console
