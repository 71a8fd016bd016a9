#pragma once
// Two cards too long for one column, and their two columns as the rules
// lay them out, written out by hand: each line wrapped at 26 bytes (at its
// last space that leaves at most 26, the rest after three spaces; a word
// too long for a continued row cut at the row's end), the left column's 29
// rows filled first, a line's rows never split between the columns.
#include <string>
#include <vector>

namespace cdinsert::test {

// Forty tracks as their lines: three wrap, and the 28th, two rows high,
// does not fit the left column's last row and starts the right column.
inline std::vector<std::string> fortyTrackLines() {
  std::vector<std::string> lines = {"01 Bone Machine", "02 Break My Body",
                                    "03 Something Against You", "04 Broken Face",
                                    "05 Where Is My Mind? (Live at Brixton)"};
  for (int i = 6; i <= 27; ++i) lines.push_back((i < 10 ? "0" : "") + std::to_string(i) + " Track");
  lines.push_back("28 Wave of Mutilation (UK Surf)");
  for (int i = 29; i <= 34; ++i) lines.push_back(std::to_string(i) + " Track");
  lines.push_back("35 Supercalifragilisticexpialidocious");
  for (int i = 36; i <= 39; ++i) lines.push_back(std::to_string(i) + " Track");
  lines.push_back("40 Exactly Twenty-Six Byte");
  return lines;
}

inline std::vector<std::string> fortyTracksLeft() {
  std::vector<std::string> rows = {
      "01 Bone Machine", "02 Break My Body",           "03 Something Against You",
      "04 Broken Face",  "05 Where Is My Mind? (Live", "   at Brixton)"};
  for (int i = 6; i <= 27; ++i) rows.push_back((i < 10 ? "0" : "") + std::to_string(i) + " Track");
  return rows;  // 28 rows: the 29th stays empty
}

inline std::vector<std::string> fortyTracksRight() {
  std::vector<std::string> rows = {"28 Wave of Mutilation (UK", "   Surf)"};
  for (int i = 29; i <= 34; ++i) rows.push_back(std::to_string(i) + " Track");
  rows.insert(rows.end(), {"35 Supercalifragilisticexp", "   ialidocious"});
  for (int i = 36; i <= 39; ++i) rows.push_back(std::to_string(i) + " Track");
  rows.push_back("40 Exactly Twenty-Six Byte");
  return rows;
}

// Fifty-eight cover lines, the most a card holds: 29 in each column.
inline std::vector<std::string> fiftyEightLines() {
  std::vector<std::string> lines;
  for (int k = 1; k <= 58; ++k) lines.push_back("Line " + std::to_string(k));
  lines[9] = "";                             // an empty line is an empty row
  lines[28] = "The Twenty-Ninth, 26 bytes";  // fills the left column's last row
  lines[57] = std::string(26, 'z');
  return lines;
}

}  // namespace cdinsert::test
