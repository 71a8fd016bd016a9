#pragma once
#include <array>

#include "console/text.h"

namespace cdinsert {

// What the user entered for one insert.
struct CoverRequest {
  static constexpr int kBodyRows = 29;

  console::Text nlqAnswer;
  console::Text titleText;
  float lineCount = 0;
  std::array<console::Text, kBodyRows> coverLines;  // element k is coverLines[k - 1]

  console::Text& coverLine(int k) { return coverLines[static_cast<std::size_t>(k - 1)]; }
  const console::Text& coverLine(int k) const {
    return coverLines[static_cast<std::size_t>(k - 1)];
  }
};

}  // namespace cdinsert
