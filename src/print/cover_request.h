#pragma once
#include <array>

#include "services/text.h"

namespace cdinsert {

// What the user entered for one insert.
struct CoverRequest {
  static constexpr int kBodyRows = 29;

  Text nlqAnswer;
  Text titleText;
  float lineCount = 0;
  std::array<Text, kBodyRows> coverLines;  // element k is coverLines[k - 1]

  Text& coverLine(int k) { return coverLines[static_cast<std::size_t>(k - 1)]; }
  const Text& coverLine(int k) const { return coverLines[static_cast<std::size_t>(k - 1)]; }
};

}  // namespace cdinsert
