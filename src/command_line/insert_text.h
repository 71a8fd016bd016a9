#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/from_utf8.h"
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

// The texts of one insert (or track list) made code page 437 one after
// another. A character the table lacks is printed as its nearest form
// (cp437::NearestForms), and the NearestFormTally counting hears of it;
// the characters that have none are gathered from every text, so that one
// refusal names them all.
class CodePage437Texts {
 public:
  // `text` in code page 437 ("" once it holds a character without a
  // form). Refuses (errors::Refusal) at once, after `name`: invalid UTF-8
  // (with `utf8Hint`), a control character, more than `longest` bytes.
  std::string convert(std::string_view text, std::size_t longest, const std::string& name,
                      std::string_view utf8Hint);
  // Refuses naming every character without a form gathered (the first ten,
  // the rest counted): "--title: character 5 '日' (U+65E5); --line 2:
  // character 1 '😀' (U+1F600) are not in code page 437 and have no
  // nearest form".
  void finish() const;

 private:
  // A text with such characters: its name, and theirs ("5 '日' (U+65E5)").
  struct Part {
    std::string name;
    std::vector<std::string> characters;
  };
  std::vector<Part> parts_;
  std::size_t named_ = 0;    // the characters named in them
  std::size_t missing_ = 0;  // all of them
};

// Converts and checks the UTF-8 texts of one insert: a title of at most 44
// bytes in code page 437 and at most 58 cover lines of at most 44, which
// the card must hold. Refuses (errors::Refusal) a 59th line, the first field
// with invalid UTF-8, a control character or a text too long, else every
// character without a nearest form in any field; or with what the card
// cannot hold (layOut).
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

// One UTF-8 text made code page 437, or refused as CodePage437Texts
// refuses it.
std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint);

// The characters printed as their nearest form while it counts: from its
// making to its end, every text made code page 437 tells it (one counts at
// a time: the run's check of its inserts, which reads every text once).
class NearestFormTally {
 public:
  NearestFormTally();
  ~NearestFormTally();
  NearestFormTally(const NearestFormTally&) = delete;
  NearestFormTally& operator=(const NearestFormTally&) = delete;

  // Adds what one converted text printed as nearest forms.
  static void note(const cp437::Cp437Text& text);
  // The line for standard error, without the program's name; "" when no
  // character was so printed: "3 characters that code page 437 lacks are
  // printed as their nearest form: ’ as ', – as -, … as ...".
  std::string line() const;

 private:
  std::size_t count_ = 0;
  std::vector<cp437::NearestFormShown> examples_;
  NearestFormTally* outer_;
};

}  // namespace cdinsert::command_line
