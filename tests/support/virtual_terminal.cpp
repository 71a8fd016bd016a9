/*
 * Wraps libvterm as a screen that tests can read back. Bytes given to feed() are parsed there;
 * during that call libvterm reports cursor properties, scrolled rows and replies through
 * callbacks, which store them in the object. Text and cursor position are instead asked of
 * libvterm when needed. Callers count rows and columns from 1 while libvterm counts from 0, so the
 * conversion happens at each of these queries.
 */
#include "support/virtual_terminal.h"

#include <vterm.h>

#include <cstdint>
#include <utility>

namespace cdinsert::test {
namespace {

// Splits the code point into groups of six bits behind a lead byte that tells the length: U+2500
// becomes E2 94 80.
void appendUtf8(std::string& out, uint32_t c) {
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

struct VirtualTerminalCallbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* term = static_cast<VirtualTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) term->visible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) term->shape_ = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) term->blink_ = value->boolean;
    return 1;
  }
  static int pushLine(int, const VTermScreenCell*, void* user) {
    ++static_cast<VirtualTerminal*>(user)->scrolledRows_;
    return 1;
  }
  static void output(const char* bytes, size_t length, void* user) {
    static_cast<VirtualTerminal*>(user)->replies_.append(bytes, length);
  }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = VirtualTerminalCallbacks::setTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = VirtualTerminalCallbacks::pushLine,
    .sb_popline = nullptr,
};

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns, bool utf8)
    : vt_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vt_)),
      rows_(rows),
      columns_(columns) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, VirtualTerminalCallbacks::output, this);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // The reset comes after the callbacks are set, so the cursor properties it reports reach this
  // object's fields.
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // The screen belongs to vt_ and is freed with it.
  vterm_free(vt_);
}

void VirtualTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VirtualTerminal::takeReplies() {
  // Leaves replies_ empty, so each answer is handed out once.
  return std::exchange(replies_, {});
}

void VirtualTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

std::string VirtualTerminal::text(int row, int column, int width) const {
  std::string out;
  for (int c = column; c < column + width && c <= columns_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    if (cell.chars[0] == 0) out += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      // libvterm marks the right half of a double-width character with -1; skipping it keeps the
      // character from counting twice.
      if (cell.chars[i] != static_cast<uint32_t>(-1)) appendUtf8(out, cell.chars[i]);
    }
  }
  return out;
}

std::string VirtualTerminal::row(int row) const {
  std::string out = text(row, 1, columns_);
  // For a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

Cursor VirtualTerminal::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return Cursor{pos.row + 1, pos.col + 1, visible_, shape_, blink_};
}

char32_t VirtualTerminal::at(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // Gives the cell's first code point only; combining marks after it are left out.
  return cell.chars[0] == 0 ? U' ' : cell.chars[0];
}

std::string VirtualTerminal::dump() const {
  Cursor c = cursor();
  std::string out = "screen (cursor at row " + std::to_string(c.row) + ", column " +
                    std::to_string(c.column) + (c.visible ? ", visible" : ", hidden") + "):\n";
  for (int r = 1; r <= rows_; ++r) {
    std::string n = std::to_string(r);
    // Pads the number to three places, as in "  7 |"; the subtraction needs row numbers of at most
    // three digits.
    out += std::string(3 - n.size(), ' ') + n + " |" + row(r) + "\n";
  }
  return out;
}

}  // namespace cdinsert::test
