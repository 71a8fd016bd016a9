#include "cp437/nearest_form.h"

#include <locale.h>

#include <algorithm>
#include <string_view>

namespace cdinsert::cp437 {

namespace {

// What glibc writes for a character it cannot transliterate.
constexpr std::string_view kNoForm = "?";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The locale whose transliteration table is used: C.UTF-8's holds the
// accents and the typographic forms. Made once, kept to the end; null
// where the system lacks it (then the table of the C locale, which has the
// typographic forms but not the accents).
locale_t transliterationLocale() {
  static const locale_t kLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return kLocale;
}

std::string utf8Of(char32_t c) {
  std::string text;
  if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (c & 0x3F));
  return text;
}

bool printableBytes(std::string_view form) {
  return std::none_of(form.begin(), form.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The thread's locale set to `locale` while it lives, when there is one.
class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale) : previous_(locale ? uselocale(locale) : nullptr) {}
  ~LocaleInUse() {
    if (previous_) uselocale(previous_);
  }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

NearestForms::NearestForms() : converter_(iconv_open("CP437//TRANSLIT", "UTF-8")) {}

NearestForms::~NearestForms() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

std::optional<std::string> NearestForms::of(char32_t codePoint) {
  // Below U+00A0 is ASCII or a control character.
  if (converter_ == kNoConverter || codePoint < 0xA0 || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  std::string character = utf8Of(codePoint);
  char* in = character.data();
  std::size_t inLeft = character.size();
  char out[32];
  char* to = out;
  std::size_t outLeft = sizeof out;
  const LocaleInUse locale(transliterationLocale());
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  const std::string_view form(out, static_cast<std::size_t>(to - out));
  if (form.empty() || form == kNoForm || !printableBytes(form)) return std::nullopt;
  return std::string(form);
}

}  // namespace cdinsert::cp437
