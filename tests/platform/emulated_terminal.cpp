/*
 * Runs terminal output through libvterm so that tests can read back the resulting screen. Bytes
 * given to feed update libvterm's cells and cursor, while its callbacks record cursor properties
 * and count scrolled rows on the object. Rows and columns are counted from 1 here and from 0 in
 * libvterm, so the accessors convert between them.
 */
#include "emulated_terminal.h"

#include <vterm.h>

namespace cdinsert::platform::test {

// libvterm hands back the user pointer given at registration, which is the EmulatedTerminal;
// returning 1 reports the event as handled.
struct EmulatedTerminalCallbacks {
  static int setProperty(VTermProp property, VTermValue* value, void* user) {
    auto* terminal = static_cast<EmulatedTerminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->visible_ = value->boolean != 0;
    if (property == VTERM_PROP_CURSORSHAPE) terminal->shape_ = value->number;
    if (property == VTERM_PROP_CURSORBLINK) terminal->blink_ = value->boolean != 0;
    return 1;
  }
  // Called once for each row pushed off the top of the screen; its cells are not kept, only
  // counted.
  static int pushLine(int, const VTermScreenCell*, void* user) {
    ++static_cast<EmulatedTerminal*>(user)->scrolledRows_;
    return 1;
  }
};

namespace {

// Picks the shortest form for the code point: U+2502 needs three bytes and becomes E2 94 82.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns, bool utf8)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table rather than a copy, so it must outlive every
  // terminal; hence static.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = EmulatedTerminalCallbacks::setProperty;
    c.sb_pushline = EmulatedTerminalCallbacks::pushLine;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Resetting after the callbacks are registered lets the initial cursor properties reach this
  // object.
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  // This also frees the screen obtained from vt_, so screen_ needs no release of its own.
  vterm_free(vt_);
}

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

char32_t EmulatedTerminal::at(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // A cell never written holds 0 and reads as a space.
  return cell.chars[0] == 0 ? U' ' : cell.chars[0];
}

int EmulatedTerminal::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int EmulatedTerminal::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string EmulatedTerminal::dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    out += '|';
    for (int column = 1; column <= columns_; ++column) appendUtf8(out, at(row, column));
    out += "|\n";
  }
  return out;
}

}  // namespace cdinsert::platform::test
