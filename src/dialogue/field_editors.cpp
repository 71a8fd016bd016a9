/*
 * Reads the title and the cover lines one key at a time and echoes them on their rows. readField
 * holds the key loop and calls back into the erase, clear and redraw steps of the editor that
 * started it. lastKey_ links them: readField fills it, dropControlKey may empty it, and what is
 * left is appended to the field before the redraw.
 */
#include "dialogue/field_editors.h"

#include <string>

#include "print/insert.h"

namespace cdinsert {

namespace {

constexpr char kBackspace = 8, kEnter = 13, kClear = 14;
constexpr int kTitleRow = 6, kTitleColumn = 3;
constexpr int kLineColumn = 12;
// Row 6 holds a title of up to 78 bytes, columns 3 to 80. A longer one shows
// its last 77 bytes and a blank after them, so that the cursor after it stays
// on the row.
constexpr std::size_t kWholeTitle = 78, kTitleView = 77;

int lineRow(int k) {
  return k + 11;
}
// With a field's first column as base, offset counts the bytes before the cell; with one less as
// base, it counts the cell too, from 1.
int column(std::size_t offset, int base) {
  return static_cast<int>(offset) + base;
}

}  // namespace

template <typename Erase, typename Clear, typename Redraw>
bool FieldEditors::readField(console::Text& field, int row, int firstColumn, Erase erase,
                             Clear clear, Redraw redraw) {
  field.clear();
  lastKey_.clear();
  placeCursor(row, firstColumn);
  for (;;) {
    lastKey_ = console_.readKey();
    const char key = lastKey_.view().front();
    // Backspace has no exit of its own: dropControlKey empties the key, the append adds nothing
    // and redraw runs on the shortened field.
    if (key == kBackspace) erase();
    if (key == kClear) {
      clear();
      return false;
    }
    if (key == kEnter) return true;
    dropControlKey();
    field.append(lastKey_);
    redraw();
  }
}

void FieldEditors::editTitle(console::Text& titleText) {
  while (!readField(
      titleText, kTitleRow, kTitleColumn, [&] { titleBackspace(titleText); },
      [&] { titleClear(titleText); }, [&] { drawTitle(titleText); })) {
  }
}

void FieldEditors::titleBackspace(console::Text& titleText) {
  const std::size_t length = titleText.size();
  // An empty field has nothing to erase.
  if (length == 0) return;
  titleText = titleText.first(static_cast<long>(length) - 1);
  if (length > kWholeTitle) return;  // the redraw covers it
  placeCursor(kTitleRow, column(length, kTitleColumn - 1));
  console_.showText(" ");
}

void FieldEditors::titleClear(console::Text& titleText) {
  titleText.clear();
  placeCursor(kTitleRow, kTitleColumn);
  console_.showText(std::string(51, ' '));
  lastKey_.clear();
}

void FieldEditors::drawTitle(const console::Text& titleText) {
  std::string_view shown = titleText.view();
  placeCursor(kTitleRow, kTitleColumn);
  if (shown.size() <= kWholeTitle) return console_.showText(shown);
  // A 79-byte title loses its first 2 bytes here: 77 go to columns 3 to 79 and the blank to column
  // 80, where the cursor is put back.
  shown.remove_prefix(shown.size() - kTitleView);
  console_.showText(std::string(shown) + " ");
  placeCursor(kTitleRow, column(kTitleView, kTitleColumn));
}

void FieldEditors::editCoverLine(console::Text& line, int k) {
  while (!readField(
      line, lineRow(k), kLineColumn, [&] { lineBackspace(line, k); }, [&] { lineClear(k); },
      [&] { drawLineKey(line, k); })) {
  }
}

void FieldEditors::drawLineKey(console::Text& line, int k) {
  placeCursor(lineRow(k), column(line.size(), kLineColumn - 1));
  console_.showText(lastKey_.view());
  if (line.size() > kLargeTypeBytes) refuseLongLine(line, k);
}

void FieldEditors::lineBackspace(console::Text& line, int k) {
  const std::size_t length = line.size();
  if (length == 0) return;  // an empty field has nothing to erase
  line = line.first(static_cast<long>(length) - 1);
  placeCursor(lineRow(k), column(line.size(), kLineColumn));
  console_.showText(" ");
}

// The text itself is not touched here; readField returns false after this step, and its next call
// empties the field.
void FieldEditors::lineClear(int k) {
  placeCursor(lineRow(k), kLineColumn);
  console_.showText(std::string(42, ' '));
  lastKey_.clear();
}

void FieldEditors::refuseLongLine(console::Text& line, int k) {
  console_.showText(" Line too long.");
  console_.endLine();
  line.clear();
  placeCursor(lineRow(k), kLineColumn);
  // The 23 blanks wipe columns 12 to 34: the 22 bytes allowed and the refused one, which was
  // already drawn. The message starts at column 35 and stays. readField's loop goes on with the
  // emptied line.
  console_.showText(std::string(23, ' '));
  placeCursor(lineRow(k), kLineColumn);
}

void FieldEditors::dropControlKey() {
  const auto key = static_cast<unsigned char>(lastKey_.view().front());
  // Enter and the clear key have left readField by now, so this drops backspace and the control
  // keys that have no use here.
  if (key >= 1 && key <= 31) lastKey_.clear();
}

void FieldEditors::placeCursor(int row, int columnNumber) {
  console_.setCursor(row, columnNumber);
  console_.showCursor(1);
  console_.setCursorShape(7, 7);
}

}  // namespace cdinsert
