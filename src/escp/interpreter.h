#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "escp/escape_reader.h"
#include "escp/page.h"

namespace cdinsert::escp {

// The paper the printer is loaded with. Both lengths must be positive, and
// firstLine below formLength.
struct PaperFeed {
  // From the top of one sheet to the top of the next: a line feed that
  // reaches it carries on onto the next sheet.
  int formLength = 11 * kUnitsPerInch;
  // Where the first print line of a sheet stands, below its top edge.
  int firstLine = kUnitsPerInch / 2;
};

// A sheet holds at most this many characters; further ones on the same sheet
// (only overprinting gets there) are dropped, so memory stays bounded.
inline constexpr size_t kMaxCharsPerPage = size_t{1} << 16;

// An Epson-compatible 9-pin printer with the PC character table, as far as
// the paper is concerned: it takes an ESC/P byte stream and hands over each
// sheet it ejects, with every character where the printer would put it.
//
// It acts on CR, LF, FF, SO and DC4, and on ESC x (draft or near letter
// quality), ESC G and ESC H (double strike), ESC M and ESC P (elite and pica
// pitch, from the next character on), ESC 0 and ESC 2 (1/8 and 1/6 inch line
// spacing). Other ESC sequences are passed over with their parameters
// and data, other control bytes are ignored, and every byte from 0x20 up
// except DEL prints. Any byte sequence is taken, in bounded time per byte.
class Interpreter {
 public:
  // Called for every ejected sheet that carries ink.
  using PageSink = std::function<void(const Page&)>;

  Interpreter(PaperFeed paper, PageSink sink);

  // The next bytes of the stream; may be split anywhere.
  void feed(std::string_view bytes);
  // The stream has ended: the sheet in the printer is handed over too.
  void finish();

 private:
  void take(uint8_t byte);
  void control(uint8_t byte);
  void command(const EscapeReader& sequence);
  void print(uint8_t code);
  // The character as it would stand at the head's place, in the modes in force.
  PrintedChar placed(uint8_t code) const;
  void carriageReturn();
  void lineFeed();
  void formFeed();
  void eject();

  PaperFeed paper_;
  PageSink sink_;
  Page page_;
  size_t lineStart_ = 0;  // the first character of the current print line in page_
  int y_;
  int column_ = 0;
  int x_ = 0;
  int spacing_ = kSixthInch;
  bool oneLineDoubleWidth_ = false;
  bool elite_ = false;
  bool doubleStrike_ = false;
  bool nearLetterQuality_ = false;
  bool inEscape_ = false;
  EscapeReader escape_;
};

}  // namespace cdinsert::escp
