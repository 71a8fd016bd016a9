/*
 * Checks how console texts are charged against one shared store of limited capacity, and which
 * error numbers come from breaking a limit. Since the store is shared, usage is compared with a
 * reading taken beforehand, and errorOf turns a raised error into a comparable number.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "errors/error_numbers.h"

namespace cdinsert::console {
namespace {

std::optional<int16_t> errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const errors::RaisedError& e) {
    return e.number;
  }
  return std::nullopt;
}

TEST(TextStore, TextsCountTheirLengthPlusTwoWhileTheyLive) {
  const std::size_t before = textStore().used();
  {
    Text a("abc");
    Text empty;
    Text copy = a;
    // Two texts of 3 bytes cost 5 each; the empty one costs nothing.
    EXPECT_EQ(textStore().used(), before + 10);
    a.clear();
    EXPECT_EQ(textStore().used(), before + 5);
    Text moved = std::move(copy);
    EXPECT_EQ(textStore().used(), before + 5);
  }
  EXPECT_EQ(textStore().used(), before);
}

TEST(TextStore, OneTextOfTheLongestLengthFitsAndALongerOneRaises15) {
  Text longest(std::string(Text::kMaxLength, 'x'));
  EXPECT_EQ(longest.size(), Text::kMaxLength);
  // The length limit is reported ahead of a full store, and the failed append leaves the text as
  // it was.
  EXPECT_EQ(errorOf([&] { longest.append(Text("y")); }), errors::kTextTooLong);
  EXPECT_EQ(longest.size(), Text::kMaxLength);
  EXPECT_EQ(errorOf([] { Text(std::string(Text::kMaxLength + 1, 'x')); }), errors::kTextTooLong);
}

TEST(TextStore, AJoinNeedsRoomForTheNewTextBesideTheOld) {
  // A title growing one key at a time runs out of store before it reaches
  // the longest text.
  Text title;
  const Text key("k");
  std::optional<int16_t> error;
  while (!error) error = errorOf([&] { title.append(key); });
  EXPECT_EQ(*error, errors::kTextStoreFull);
  EXPECT_LT(title.size(), Text::kMaxLength);
  const std::size_t used = textStore().used();
  EXPECT_LE(used, TextStore::kCapacity);
  // Old and joined text must fit together for a moment. With title length n and only the key
  // beside it, that is 3 + (n + 2) + (n + 3), so the title stops near half the capacity.
  EXPECT_GT(used + TextStore::cost(title.size() + 1), TextStore::kCapacity);
}

TEST(Text, FirstTakesAPrefixAndRefusesANegativeLength) {
  const Text text("abcd");
  EXPECT_EQ(text.first(2), "ab");
  EXPECT_EQ(text.first(0), "");
  // A length past the end gives the whole text; only a negative one is an error.
  EXPECT_EQ(text.first(9), "abcd");
  EXPECT_EQ(errorOf([&] { text.first(-1); }), errors::kArgumentOutOfRange);
}

}  // namespace
}  // namespace cdinsert::console
