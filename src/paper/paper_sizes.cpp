#include "paper/paper_sizes.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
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
  // The category is set from the environment for the look and then put back:
  // glibc's newlocale, which would leave it alone, keeps its search path
  // allocated when LOCPATH is set. A locale that is not there leaves the
  // category as it was (at start, the C locale's A4).
  const char* current = std::setlocale(LC_PAPER, nullptr);
  const std::string before = current ? current : "C";
  std::setlocale(LC_PAPER, "");
  // glibc hands these numbers back in place of a string pointer.
  const auto number = [](nl_item item) {
    return static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(item)));
  };
  const Paper& paper = paperOfSize(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
  std::setlocale(LC_PAPER, before.c_str());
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
