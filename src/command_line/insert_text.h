#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::command_line {

// One insert's texts in code page 437, as the dialogue's editors would have
// taken them: a title of at most 44 bytes and at most two cover lines of at
// most 22.
struct InsertText {
  std::string title;
  std::vector<std::string> lines;
};

// How the fields of one insert are named in messages: the title's, then
// each line's, e.g. "--title" and "--line 1", or a CSV column's "title".
using FieldNames = std::array<std::string, 4>;

struct InsertCheck {
  InsertText insert;
  std::string problem;  // "" when the insert is good, else what is wrong and where
};

// Converts and checks the UTF-8 texts of one insert. Names the first field
// at fault: invalid UTF-8, a control character, a character code page 437
// lacks, a text too long, a third line.
InsertCheck checkInsert(std::string_view title, const std::vector<std::string>& lines,
                        const FieldNames& names);

}  // namespace cdinsert::command_line
