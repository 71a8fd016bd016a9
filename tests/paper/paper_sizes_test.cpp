/*
 * Checks that a paper is chosen by its size, with Letter as the fallback, and by its whole name in
 * either letter case.
 */
#include "paper/paper_sizes.h"

#include <gtest/gtest.h>

namespace cdinsert::paper {
namespace {

TEST(Paper, A4OnlyForA4Size) {
  EXPECT_STREQ(paperOfSize(210, 297).name, "A4");
  EXPECT_STREQ(paperOfSize(216, 279).name, "Letter");
  // Width comes first: A4 turned on its side does not count as A4.
  EXPECT_STREQ(paperOfSize(297, 210).name, "Letter");
  EXPECT_STREQ(paperOfSize(0, 0).name, "Letter");
}

TEST(Paper, NamedInAnyLetterCase) {
  const struct {
    const char* name;
    const Paper* paper;
  } cases[] = {
      {"A4", &kA4},  {"a4", &kA4},    {"Letter", &kLetter}, {"LETTER", &kLetter},
      {"", nullptr}, {"A5", nullptr}, {"Letters", nullptr}, {"A", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(paperNamed(c.name), c.paper) << c.name;
}

}  // namespace
}  // namespace cdinsert::paper
