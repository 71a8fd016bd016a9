/*
 * Derives display names from paths and URLs by cutting away what is not the name. fileStem drops
 * only folder and extension; entryName also undoes URL escapes and drops a leading track number.
 */
#include "tracks/entry_name.h"

#include <array>
#include <cctype>

namespace cdinsert::tracks {

namespace {

bool isUrl(std::string_view location) {
  const std::size_t colon = location.find("://");
  if (colon == location.npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(location[0])))
    return false;
  for (const char c : location.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal, else the '%' is copied as it stands: "%20" gives
    // 2 * 16 + 0 = 32, a space, while "100%" and "%4G" stay unchanged.
    const int high = i + 2 < text.size() && text[i] == '%' ? hexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
    if (low < 0) {
      decoded += text[i];
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

std::string_view withoutFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == path.npos ? path : path.substr(slash + 1);
}

std::string_view withoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot at the very start begins the name, not an extension: ".hidden" stays whole.
  return dot == name.npos || dot == 0 ? name : name.substr(0, dot);
}

// "01 - Title" as "Title": one or two digits and a separator, when a name
// is left after them.
std::string_view withoutTrackNumber(std::string_view name) {
  std::size_t digits = 0;
  // Counting goes on to a third digit only to tell longer numbers apart, so "1999 - Live" keeps
  // its number.
  while (digits < name.size() && digits < 3 &&
         std::isdigit(static_cast<unsigned char>(name[digits])))
    ++digits;
  if (digits == 0 || digits > 2) return name;
  // " - " must be tried before " ", or "01 - Title" would become "- Title".
  constexpr std::array<std::string_view, 4> kSeparators = {" - ", ". ", "_", " "};
  const std::string_view rest = name.substr(digits);
  for (const std::string_view separator : kSeparators)
    if (rest.starts_with(separator) && rest.size() > separator.size())
      return rest.substr(separator.size());
  return name;
}

}  // namespace

std::string fileStem(std::string_view path) {
  return std::string(withoutExtension(withoutFolder(path)));
}

std::string entryName(std::string_view location) {
  std::string name;
  if (isUrl(location)) {
    // Query and folder are cut before decoding, so an escaped '?' or '/' stays part of the name:
    // "a%2Fb.mp3?x=1" ends as "a/b".
    location = location.substr(0, location.find_first_of("?#"));
    name = percentDecoded(withoutFolder(location));
  } else {
    name = withoutFolder(location);
  }
  return std::string(withoutTrackNumber(withoutExtension(name)));
}

}  // namespace cdinsert::tracks
