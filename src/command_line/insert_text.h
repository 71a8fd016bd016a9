#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "print/insert.h"

namespace cdinsert::command_line {

// The most cover lines an insert has: one for each body row of the card.
inline constexpr std::size_t kMostLines = kBodyRows;

// How the fields of one insert are named in messages.
struct FieldNames {
  std::string title;    // "--title", or a CSV column's "title"
  std::string line;     // line k is named this and k: "--line " or "line"
  std::string tooMany;  // the field past the 29th line: "--line 30", "column 31"
  // Added to an invalid UTF-8 message: how to mend the file it came from.
  std::string_view utf8Hint;
};

// How to read a file whose text is not UTF-8, for the end of a message.
inline constexpr std::string_view kSaveAsUtf8 = "; give the file's encoding with --encoding NAME";

// Converts and checks the UTF-8 texts of one insert: a title of at most 44
// bytes in code page 437 and at most 29 cover lines of at most 44. Refuses
// (errors::Refusal) naming the first field at fault: invalid UTF-8, a
// control character, a character code page 437 lacks, a text too long, a
// 30th line.
Insert checkInsert(std::string_view title, const std::vector<std::string>& lines,
                   const FieldNames& names);

// One UTF-8 text made code page 437, or refused with the problem after
// `name` (e.g. "track 3: character 5 ... is not in code page 437"), with
// `utf8Hint` after an invalid UTF-8 one. `longest` is in bytes.
std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint);

}  // namespace cdinsert::command_line
