#include "render/paper.h"

#include <langinfo.h>

#include <cstdint>

namespace cdinsert::render {

const Paper& paperOfSize(int widthMm, int heightMm) {
  return widthMm == 210 && heightMm == 297 ? kA4 : kLetter;
}

const Paper& localePaper() {
#ifdef __GLIBC__
  // glibc hands these numbers back in place of a string pointer.
  const auto number = [](nl_item item) {
    return static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(item)));
  };
  return paperOfSize(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
#else
  return kLetter;
#endif
}

escp::PaperFeed paperFeed(const Paper& paper) {
  return {.formLength = paper.formLength, .firstLine = kTopMargin};
}

}  // namespace cdinsert::render
