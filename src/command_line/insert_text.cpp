#include "command_line/insert_text.h"

#include <cstdio>

#include "cp437/from_utf8.h"
#include "errors/refusal.h"
#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kTextShown = 200;

std::string codePointName(char32_t c) {
  char name[16];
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

std::string characterName(std::string_view text, const cp437::Cp437Text& converted) {
  std::string name = "character " + std::to_string(converted.character);
  if (converted.fault == cp437::Cp437Fault::kNotInCodePage &&
      !shownByNumberOnly(converted.codePoint)) {
    std::size_t length = 1;
    while (converted.byteOffset - 1 + length < text.size() &&
           (static_cast<unsigned char>(text[converted.byteOffset - 1 + length]) & 0xC0) == 0x80)
      ++length;
    name += " '" + std::string(text.substr(converted.byteOffset - 1, length)) + "'";
  }
  return name + " (" + codePointName(converted.codePoint) + ")";
}

// One text of the front card: the one `option` gives, else the insert's
// own, `what` in messages.
std::string frontText(const std::optional<std::string>& given, std::string_view own,
                      const char* option, const char* what) {
  if (given) return toCodePage437(*given, kLongestFrontText, option, "");
  try {
    return toCodePage437(own, kLongestFrontText,
                         std::string(what) + " '" + os::printable(own, kTextShown) + "'", "");
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(refusal.what() + std::string("; give one with ") + option);
  }
}

}  // namespace

std::string toCodePage437(std::string_view text, std::size_t longest, const std::string& name,
                          std::string_view utf8Hint) {
  cp437::Cp437Text converted = cp437::cp437FromUtf8(text);
  switch (converted.fault) {
    case cp437::Cp437Fault::kInvalidUtf8:
      throw errors::Refusal(name + ": invalid UTF-8 at byte " +
                            std::to_string(converted.byteOffset) + std::string(utf8Hint));
    case cp437::Cp437Fault::kControlCharacter:
      throw errors::Refusal(name + ": " + characterName(text, converted) +
                            " is a control character");
    case cp437::Cp437Fault::kNotInCodePage:
      throw errors::Refusal(name + ": " + characterName(text, converted) +
                            " is not in code page 437");
    case cp437::Cp437Fault::kNone:
      break;
  }
  if (converted.bytes.size() > longest)
    throw errors::Refusal(name + ": " + std::to_string(converted.bytes.size()) +
                          " bytes in code page 437, " + std::to_string(longest) + " at most");
  return std::move(converted.bytes);
}

Insert checkInsert(std::string_view title, const std::vector<std::string>& lines,
                   const FieldNames& names) {
  if (lines.size() > kMostLines)
    throw errors::Refusal(names.tooMany + ": an insert has at most " + std::to_string(kMostLines) +
                          " lines");
  Insert insert;
  insert.title = toCodePage437(title, kLongestTitle, names.title, names.utf8Hint);
  for (std::size_t i = 0; i < lines.size(); ++i)
    insert.entries.push_back({toCodePage437(lines[i], kNormalWidthBytes,
                                            names.line + std::to_string(i + 1), names.utf8Hint)});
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

}  // namespace cdinsert::command_line
