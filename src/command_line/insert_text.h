#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/cover_request.h"

namespace cdinsert::command_line {

// One insert's texts in code page 437: a title of at most 44 bytes and at
// most 29 cover lines of at most 44 (22 in large type); for its front card,
// a title and a performer of at most 56 bytes each.
struct InsertText {
  std::string title;
  std::vector<std::string> lines;
  std::string frontTitle;
  std::string frontPerformer;
};

// The front card's texts in UTF-8, as an insert has them: the spine title
// as given, or what a track list says of its disc.
struct FrontText {
  std::string title;
  std::string performer;
};

// What --front asks of every insert's front card: the texts given to
// override the insert's own.
struct FrontRequest {
  std::optional<std::string> title;      // --front-title
  std::optional<std::string> performer;  // --front-performer
};

// The most cover lines an insert has: one for each body row of the card.
inline constexpr std::size_t kMostLines = CoverRequest::kBodyRows;

// How the fields of one insert are named in messages.
struct FieldNames {
  std::string title;    // "--title", or a CSV column's "title"
  std::string line;     // line k is named this and k: "--line " or "line"
  std::string tooMany;  // the field past the 29th line: "--line 30", "column 31"
  // Added to an invalid UTF-8 message: how to mend the file it came from.
  std::string_view utf8Hint;
};

// How to mend a file that is not UTF-8, for the end of a message.
inline constexpr std::string_view kSaveAsUtf8 =
    "; save the file as UTF-8 (or convert it: iconv -f latin1 -t utf-8)";

struct InsertCheck {
  InsertText insert;
  std::string problem;  // "" when the insert is good, else what is wrong and where
};

// Converts and checks the UTF-8 texts of one insert. Names the first field
// at fault: invalid UTF-8, a control character, a character code page 437
// lacks, a text too long, a 30th line.
InsertCheck checkInsert(std::string_view title, const std::vector<std::string>& lines,
                        const FieldNames& names);

// The front card's texts of `insert`, made code page 437: `own`, or what
// `request` gives in its place. "" when they are good, else the problem,
// naming the option or the text at fault (with a hint to give the option
// for a text of the insert's own that is too long).
std::string checkFront(const FrontText& own, const FrontRequest& request, InsertText& insert);

// One UTF-8 text made code page 437 `bytes`: "" when it is, else the problem
// after `name` (e.g. "track 3: character 5 ... is not in code page 437"),
// with `utf8Hint` after an invalid UTF-8 one. `longest` is in bytes.
std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint, std::string& bytes);

}  // namespace cdinsert::command_line
