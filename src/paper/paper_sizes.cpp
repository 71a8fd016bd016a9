#include "paper/paper_sizes.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <string>

namespace cdinsert::paper {

namespace {

constexpr const Paper* kPapers[] = {&kA4, &kLetter};

}  // namespace

const Paper& paperOfSize(int widthMm, int heightMm) {
  return widthMm == 210 && heightMm == 297 ? kA4 : kLetter;
}

const Paper& localePaper() {
#ifdef __GLIBC__
  locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
  if (locale == nullptr) locale = newlocale(LC_PAPER_MASK, "C", nullptr);
  if (locale == nullptr) return kLetter;
  // glibc hands these numbers back in place of a string pointer.
  const auto number = [locale](nl_item item) {
    return static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(item, locale)));
  };
  const Paper& paper = paperOfSize(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
  freelocale(locale);
  return paper;
#else
  return kLetter;
#endif
}

const Paper* paperNamed(std::string_view name) {
  for (const Paper* paper : kPapers) {
    if (strcasecmp(std::string(name).c_str(), paper->name) == 0) return paper;
  }
  return nullptr;
}

}  // namespace cdinsert::paper
