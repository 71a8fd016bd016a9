/*
 * Turns the UTF-8 texts of an insert into code page 437 bytes and refuses, with a message that
 * names the field, what cannot be printed. An insert's title and lines pass through one shared
 * converter, which throws at once for some faults but gathers characters without a form until its
 * closing step, so that step has to come before the bytes are used. Front card texts take the same
 * path one at a time. Converted texts also report their nearest forms to the tally that a
 * file-wide pointer names, which is plain unlocked state.
 */
#include "command_line/insert_text.h"

#include <algorithm>
#include <cstdio>

#include "cp437/cp437.h"
#include "errors/refusal.h"
#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kTextShown = 200;

// The most characters without a form that one refusal names.
constexpr std::size_t kMissingNamed = 10;

// The tally counting now, if any.
NearestFormTally* countingTally = nullptr;

std::string codePointName(char32_t c) {
  char name[16];
  // Four hex digits is a minimum, not a limit: 0x41 gives U+0041 and 0x1F600 gives U+1F600. Even
  // eight digits would need only 11 of the 16 bytes.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Characters that would change how the rest of a message looks (line and
// paragraph separators, direction marks and overrides, the byte order mark):
// named by number only.
bool shownByNumberOnly(char32_t c) {
  return c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// "5 '日' (U+65E5)": the character's place in `text`, itself where it can
// be shown, and its number.
std::string characterName(std::string_view text, const cp437::TextCharacter& c,
                          bool quoted = true) {
  std::string name = std::to_string(c.character);
  if (quoted && !shownByNumberOnly(c.codePoint)) {
    // byteOffset counts from 1. The first byte is taken as it is, then every continuation byte
    // (10xxxxxx) after it: '日' is E6 97 A5, so length grows from 1 to 3. The size test stops the
    // scan at the end of the text.
    std::size_t length = 1;
    while (c.byteOffset - 1 + length < text.size() &&
           (static_cast<unsigned char>(text[c.byteOffset - 1 + length]) & 0xC0) == 0x80)
      ++length;
    name += " '" + std::string(text.substr(c.byteOffset - 1, length)) + "'";
  }
  return name + " (" + codePointName(c.codePoint) + ")";
}

// "character 5 '日' (U+65E5)", "characters 1 '日' (U+65E5), 2 ... and 3 ...";
// with `more` characters after them, "characters 1 ..., 2 ... and 8 more".
std::string charactersNamed(const std::vector<std::string>& names, std::size_t more) {
  std::string named = names.size() == 1 && more == 0 ? "character " : "characters ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with "and" only when no count follows; otherwise the "and" belongs
    // to the "N more" below.
    if (i > 0) named += i + 1 == names.size() && more == 0 ? " and " : ", ";
    named += names[i];
  }
  if (more > 0) named += " and " + std::to_string(more) + " more";
  return named;
}

// A code page 437 text as a terminal shows it.
std::string shownAsUtf8(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) shown += cp437::cp437Utf8(static_cast<uint8_t>(byte));
  return shown;
}

// One text of the front card: the one `option` gives, else the insert's
// own, `what` in messages.
std::string frontText(const std::optional<std::string>& given, std::string_view own,
                      const char* option, const char* what) {
  // An option given as empty text still counts as given and replaces the insert's own. Its refusal
  // passes through without the hint below, since the user already gave the option.
  if (given) return toCodePage437(*given, kLongestFrontText, option, "");
  try {
    return toCodePage437(own, kLongestFrontText,
                         std::string(what) + " '" + os::printable(own, kTextShown) + "'", "");
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(refusal.what() + std::string("; give one with ") + option);
  }
}

}  // namespace

std::string CodePage437Texts::convert(std::string_view text, std::size_t longest,
                                      const std::string& name, std::string_view utf8Hint) {
  cp437::Cp437Text converted = cp437::cp437FromUtf8(text);
  switch (converted.fault) {
    case cp437::Cp437Fault::kInvalidUtf8:
      throw errors::Refusal(name + ": invalid UTF-8 at byte " +
                            std::to_string(converted.first.byteOffset) + std::string(utf8Hint));
    case cp437::Cp437Fault::kControlCharacter:
      throw errors::Refusal(name + ": character " + characterName(text, converted.first, false) +
                            " is a control character");
    case cp437::Cp437Fault::kNotInCodePage: {
      // The ten places are shared by all texts of the insert, and named_ cannot pass the limit, so
      // the subtraction does not wrap. With 7 named already and 5 more here, 3 are named, named_
      // becomes 10 and missing_ grows by 5.
      const std::size_t shown = std::min(converted.missing.size(), kMissingNamed - named_);
      // A text reached after the places are used up adds no part, only its count.
      if (shown > 0) {
        parts_.push_back({name, {}});
        for (std::size_t i = 0; i < shown; ++i)
          parts_.back().characters.push_back(characterName(text, converted.missing[i]));
      }
      named_ += shown;
      missing_ += converted.missingCount;
      // Returning instead of throwing lets the caller go on to the next text; the empty result
      // must not be used before finish() has had its chance to refuse.
      return "";
    }
    case cp437::Cp437Fault::kNone:
      break;
  }
  // The limit applies to the converted bytes, not the UTF-8 ones: 44 'é' are 88 bytes coming in
  // but 44 here, and fit a limit of 44. A nearest form of several bytes counts in full.
  if (converted.bytes.size() > longest)
    throw errors::Refusal(name + ": " + std::to_string(converted.bytes.size()) +
                          " bytes in code page 437, " + std::to_string(longest) + " at most");
  // Told only once the text has passed its own checks; it stays counted even if another field gets
  // the insert refused later.
  NearestFormTally::note(converted);
  // A member of a local is not moved implicitly on return, so without std::move the bytes would be
  // copied.
  return std::move(converted.bytes);
}

void CodePage437Texts::finish() const {
  if (missing_ == 0) return;
  std::string problem;
  for (const Part& part : parts_) {
    const bool last = &part == &parts_.back();
    problem += (problem.empty() ? "" : "; ") + part.name + ": " +
               charactersNamed(part.characters, last ? missing_ - named_ : 0);
  }
  throw errors::Refusal(problem + (missing_ == 1
                                       ? " is not in code page 437 and has no nearest form"
                                       : " are not in code page 437 and have no nearest form"));
}

std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint) {
  CodePage437Texts texts;
  std::string bytes = texts.convert(text, longest, name, utf8Hint);
  texts.finish();
  return bytes;
}

Insert checkInsert(std::string_view title, const std::vector<std::string>& lines,
                   const FieldNames& names) {
  if (lines.size() > kMostLines)
    throw errors::Refusal(names.tooMany + ": an insert has at most " + std::to_string(kMostLines) +
                          " lines");
  // One converter for title and lines, so that a single refusal can cover characters from all of
  // them.
  CodePage437Texts texts;
  Insert insert;
  insert.title = texts.convert(title, kLongestTitle, names.title, names.utf8Hint);
  for (std::size_t i = 0; i < lines.size(); ++i)
    insert.entries.push_back({texts.convert(lines[i], kNormalWidthBytes,
                                            names.line + std::to_string(i + 1), names.utf8Hint)});
  // Must come before the layout: a text with a formless character was stored as "", and laying
  // that out would judge an incomplete insert.
  texts.finish();
  layOut(insert);
  return insert;
}

FrontText checkFront(std::string_view ownTitle, std::string_view ownPerformer,
                     const FrontRequest& request) {
  FrontText front;
  front.title = frontText(request.title, ownTitle, "--front-title", "the front title");
  front.performer =
      frontText(request.performer, ownPerformer, "--front-performer", "the performer");
  return front;
}

// Tallies nest like a stack: the newest one counts alone, and its end hands the counting back to
// the one before. They must therefore end in the reverse order of their making.
NearestFormTally::NearestFormTally() : outer_(countingTally) {
  countingTally = this;
}

NearestFormTally::~NearestFormTally() {
  countingTally = outer_;
}

void NearestFormTally::note(const cp437::Cp437Text& text) {
  NearestFormTally* tally = countingTally;
  if (tally == nullptr || text.nearestCount == 0) return;
  // The count takes in every occurrence, the examples only distinct characters up to their limit:
  // five ’ and two – add 7 to the count but two examples at most.
  tally->count_ += text.nearestCount;
  for (const cp437::NearestFormShown& shown : text.nearestExamples) {
    const bool known = std::any_of(tally->examples_.begin(), tally->examples_.end(),
                                   [&](const cp437::NearestFormShown& example) {
                                     return example.codePoint == shown.codePoint;
                                   });
    if (!known && tally->examples_.size() < cp437::Cp437Text::kExamplesKept)
      tally->examples_.push_back(shown);
  }
}

std::string NearestFormTally::line() const {
  if (count_ == 0) return "";
  std::string line = std::to_string(count_) +
                     (count_ == 1 ? " character that code page 437 lacks is printed as its"
                                  : " characters that code page 437 lacks are printed as their") +
                     " nearest form: ";
  // The form is held as code page 437 bytes, so it is turned back into UTF-8 for the terminal; a
  // character that would disturb the line appears as its number.
  for (std::size_t i = 0; i < examples_.size(); ++i)
    line += (i > 0 ? ", " : "") +
            (shownByNumberOnly(examples_[i].codePoint) ? codePointName(examples_[i].codePoint)
                                                       : examples_[i].character) +
            " as " + shownAsUtf8(examples_[i].form);
  return line;
}

}  // namespace cdinsert::command_line
