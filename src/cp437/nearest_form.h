#pragma once
#include <iconv.h>

#include <optional>
#include <string>

namespace cdinsert::cp437 {

// Characters that code page 437 lacks, as the printer can still show them:
// typographic quotes as ' and ", dashes and the minus sign as - (the em
// dash as --), the ellipsis as ..., a letter with an accent the table lacks
// as the letter (š as s, ł as l), œ as oe, € as EUR. The forms are glibc
// iconv's transliteration into code page 437 under the C.UTF-8 locale,
// whatever the user's locale, so that a text prints the same everywhere.
class NearestForms {
 public:
  NearestForms();
  ~NearestForms();
  NearestForms(const NearestForms&) = delete;
  NearestForms& operator=(const NearestForms&) = delete;

  // The code page 437 bytes that stand for `codePoint` (its own byte where
  // the code page has it); nothing for a character that has no such form
  // (CJK, emoji, most scripts other than Latin) and for a control character.
  std::optional<std::string> of(char32_t codePoint);

 private:
  iconv_t converter_;
};

}  // namespace cdinsert::cp437
