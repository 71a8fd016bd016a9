#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/screen.h"

namespace cdinsert::platform {

// Turns the screen model into terminal output. It remembers what the terminal
// shows, so a paint sends only the cells that changed and the cursor moves,
// visibility and style that are needed. The model sits at the terminal's
// top-left; on a smaller terminal what does not fit is left out.
class ScreenPainter {
 public:
  // `utf8`: the terminal takes UTF-8; otherwise it gets ASCII stand-ins.
  ScreenPainter(bool utf8, int rows, int columns);

  // The terminal has, or may have, a new size: the next paint clears it and
  // draws everything.
  void resize(int rows, int columns);
  // Appends to `out` what brings the terminal from what it shows to `screen`.
  void paint(const Screen& screen, std::string& out);

 private:
  void repaintAll(std::string& out);
  void paintRow(const Screen& screen, int row, std::string& out);
  bool eraseRest(const Screen& screen, int row, int column, std::string& out);
  // Writing unchanged cells up to `column` is at times shorter than a move.
  bool rewriteGap(const Screen& screen, int row, int column, std::string& out);
  void putCell(const Screen& screen, int row, int column, std::string& out);
  void moveTo(int row, int column, std::string& out);
  void setVisible(bool visible, std::string& out);
  void setStyle(CursorShape shape, std::string& out);
  std::string_view glyph(uint8_t byte) const;
  uint8_t& shown(int row, int column) { return shown_[row - 1][column - 1]; }

  bool utf8_;
  int rows_ = 1;
  int columns_ = 1;
  bool full_ = true;
  // What the terminal shows in the model's area; byte 0 is kept as a space.
  std::array<std::array<uint8_t, Screen::kColumns>, Screen::kRows> shown_{};
  // Where the terminal's cursor is; unknown after a write to the last column,
  // where terminals differ on a pending wrap.
  bool cursorKnown_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  // The cursor as the terminal had it at the start: visible, its own style.
  bool visible_ = true;
  int style_ = 0;
};

}  // namespace cdinsert::platform
