#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/insert.h"

namespace cdinsert::command_line {

// The most cover lines an insert has: one for each body row of the card
// in two columns.
inline constexpr std::size_t kMostLines = kTwoColumnRows;

// How the fields of one insert are named in messages.
struct FieldNames {
  std::string title;    // "--title", or a CSV column's "title"
  std::string line;     // line k is named this and k: "--line " or "line"
  std::string tooMany;  // the field past the 58th line: "--line 59", "column 60"
  // Added to an invalid UTF-8 message: how to mend the file it came from.
  std::string_view utf8Hint;
};

// How to read a file whose text is not UTF-8, for the end of a message.
inline constexpr std::string_view kSaveAsUtf8 = "; give the file's encoding with --encoding NAME";

// Converts and checks the UTF-8 texts of one insert: a title of at most 44
// bytes in code page 437 and at most 58 cover lines of at most 44, which
// the card must hold. Refuses (errors::Refusal) naming the first field at
// fault: invalid UTF-8, a control character, a character code page 437
// lacks, a text too long, a 59th line; or with what the card cannot hold
// (layOut).
Insert checkInsert(std::string_view title, const std::vector<std::string>& lines,
                   const FieldNames& names);

// What --front asks of every insert's front card: the texts, in UTF-8,
// given in place of the insert's own.
struct FrontRequest {
  std::optional<std::string> title;      // --front-title
  std::optional<std::string> performer;  // --front-performer
};

// The front card's texts made code page 437: `ownTitle` and `ownPerformer`
// (UTF-8: the spine title as given, or what a track list says of its disc),
// or what `request` gives in their place. Refuses (errors::Refusal) a text
// over kLongestFrontText bytes or one that cannot be printed, naming the
// option, or the insert's own text with a hint to give the option.
FrontText checkFront(std::string_view ownTitle, std::string_view ownPerformer,
                     const FrontRequest& request);

// One UTF-8 text made code page 437, or refused with the problem after
// `name` (e.g. "track 3: character 5 ... is not in code page 437"), with
// `utf8Hint` after an invalid UTF-8 one. `longest` is in bytes.
std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint);

}  // namespace cdinsert::command_line
