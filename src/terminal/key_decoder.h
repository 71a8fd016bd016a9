#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

#include "console/keyboard.h"

namespace cdinsert::terminal {

// Turns what a terminal sends for key presses into key events. It keeps its
// place between calls, so an escape sequence or a UTF-8 character may arrive
// split across reads. Ctrl-\ (byte 28) is the break key wherever it comes and
// never becomes a key. What the terminal sends that no key makes (OSC, DCS,
// SOS, PM and APC strings, mouse reports, bracketed-paste markers) is consumed
// whole and gives no key.
class KeyDecoder {
 public:
  // `utf8`: input is UTF-8 (characters become code page 437 bytes); otherwise
  // bytes 128 to 255 are taken as they are.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Appends the keys that `bytes` complete; true when the break key was among them.
  bool feed(std::string_view bytes, std::deque<console::Key>& keys);
  // An Esc has come with nothing yet to tell whether it starts a sequence, or
  // a sequence or string has not ended; the caller waits a short while for
  // more and then calls expire().
  bool escapePending() const;
  // Nothing more came: a lone Esc is the Esc key, a cut-off sequence a key
  // without a character; a cut-off string or mouse report gives nothing.
  void expire(std::deque<console::Key>& keys);

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,
    kSequence,
    kLinuxFunction,
    kUtf8,
    kString,
    kStringEscape,
    kMouse
  };

  void ground(uint8_t byte, std::deque<console::Key>& keys);
  void escape(uint8_t byte, std::deque<console::Key>& keys);
  void startSequence(uint8_t introducer);
  void sequence(uint8_t byte, std::deque<console::Key>& keys);
  void finishSequence(uint8_t final, std::deque<console::Key>& keys);
  bool isTerminalReport(uint8_t final) const;
  void linuxFunction(uint8_t byte, std::deque<console::Key>& keys);
  void string(uint8_t byte);
  void stringEscape(uint8_t byte, std::deque<console::Key>& keys);
  void mouse();
  void startUtf8(uint8_t byte, bool discard);
  void utf8Continuation(uint8_t byte, std::deque<console::Key>& keys);
  void finishUtf8(std::deque<console::Key>& keys);

  bool utf8_;
  State state_ = State::kGround;
  // Within a sequence: CSI rather than SS3; nothing after its introducer yet;
  // an intermediate seen; its parameters so far (a first '<' marks a mouse
  // report; digits, their value, and whether any other parameter byte came).
  bool csi_ = false;
  bool sequenceStart_ = false;
  bool intermediate_ = false;
  bool mouseMarker_ = false;
  bool digits_ = false;
  bool otherParameter_ = false;
  uint16_t number_ = 0;
  // Within a string: whether any byte of its body has come.
  bool stringBody_ = false;
  // Within an X10 mouse report: the bytes still to come.
  uint8_t mouseBytes_ = 0;
  // Within a UTF-8 character: its bits so far, the bytes still to come, the
  // least value its length may encode, and whether an Alt key already stands for it.
  char32_t codePoint_ = 0;
  uint8_t remaining_ = 0;
  char32_t least_ = 0;
  bool discard_ = false;
};

}  // namespace cdinsert::terminal
