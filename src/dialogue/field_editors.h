#pragma once
#include "console/console.h"
#include "console/text.h"

namespace cdinsert {

// The single-row editors for the title and the cover lines. They share the
// key just read, `lastKey`.
class FieldEditors {
 public:
  explicit FieldEditors(console::Console& console) : console_(console) {}

  // Fills the title on row 6 from column 3; returns on Enter.
  void editTitle(console::Text& titleText);
  // Fills cover line k on row k + 11 from column 12, at most 22 bytes;
  // returns on Enter.
  void editCoverLine(console::Text& line, int k);

 private:
  // The key handling both editors share, one pass from an empty field: true
  // on Enter, false after a clear step, which starts the editor again.
  template <typename Erase, typename Clear, typename Redraw>
  bool readField(console::Text& field, int row, int firstColumn, Erase erase, Clear clear,
                 Redraw redraw);
  void titleBackspace(console::Text& titleText);
  void titleClear(console::Text& titleText);
  void drawTitle(const console::Text& titleText);
  void lineBackspace(console::Text& line, int k);
  void lineClear(int k);
  // The key just added, in its own cell; a line grown too long is refused.
  void drawLineKey(console::Text& line, int k);
  void refuseLongLine(console::Text& line, int k);
  // Takes the key just read as typed: control keys other than the editing
  // ones add nothing.
  void dropControlKey();
  void placeCursor(int row, int column);

  console::Console& console_;
  console::Text lastKey_;
};

}  // namespace cdinsert
