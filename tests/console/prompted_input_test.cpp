/*
 * Checks how a console question turns typed keys into an answer, from prompt and echo to the first
 * field taken as text or number. Each test starts on a cleared screen, queues its keys on the fake
 * keyboard and then asks, because the ask call itself consumes the keys up to the carriage return.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "errors/error_numbers.h"
#include "fakes/fakes.h"

namespace cdinsert::console {
namespace {

using fakes::rowText;

struct PromptedInputTest : ::testing::Test, fakes::FakeConsole {
  void SetUp() override {
    console.startConsole();
    console.clearScreen();
  }
  const Screen& screen() const { return console.screen(); }
};

TEST_F(PromptedInputTest, ShowsThePromptEchoesTheLineAndEndsIt) {
  // The echo keeps the whole line, but the answer drops the leading blanks and stops at the comma.
  keyboard.type("  y,n\r");
  EXPECT_EQ(console.askText("Ready"), "y");
  EXPECT_EQ(rowText(screen(), 1), "Ready?   y,n");
  EXPECT_EQ(screen().cursorRow, 2);
  EXPECT_EQ(screen().cursorColumn, 1);
}

TEST_F(PromptedInputTest, EditingKeys) {
  // Key 8 and the left arrow both delete the last byte, and key 8 on an empty line does nothing.
  // Key 27 discards the line, so a, b, 27, c answers "c". The last case's extra keys are neither
  // stored nor echoed.
  const std::pair<std::vector<Key>, std::string> cases[] = {
      {{fakes::key('a'), fakes::key('b'), fakes::key(8), fakes::key('c')}, "ac"},
      {{fakes::key('a'), fakes::key('b'), fakes::kLeftArrow}, "a"},
      {{fakes::key(8), fakes::key(8), fakes::key('z')}, "z"},
      {{fakes::key('a'), fakes::key('b'), fakes::key(27), fakes::key('c')}, "c"},
      {{fakes::key('a'), fakes::key(9), fakes::key(127), fakes::key(0x82), fakes::kArrowUp,
        fakes::key(3), fakes::key(0)},
       "a"},
  };
  for (const auto& [keys, answer] : cases) {
    console.clearScreen();
    for (const Key& k : keys) keyboard.press(k);
    keyboard.type("\r");
    EXPECT_EQ(console.askText("Q"), answer);
    EXPECT_EQ(rowText(screen(), 1), "Q? " + answer);
  }
}

TEST_F(PromptedInputTest, TheLineHoldsAt255Bytes) {
  keyboard.type(std::string(255, 'a') + "bc\r");
  EXPECT_EQ(console.askText("\"").size(), 255u);
  // 1 + 2 + 255 echoed cells: three full rows and 18 more.
  EXPECT_EQ(rowText(screen(), 4), std::string(18, 'a'));
}

TEST_F(PromptedInputTest, BackspaceAtColumn1ErasesColumn80OfTheRowAbove) {
  // "Q? " and 77 letters fill row 1, so b lands on row 2. The first backspace removes b; the
  // second crosses back, leaving 76 letters.
  keyboard.type(std::string(77, 'a') + "b\b\b\r");
  console.askText("Q");
  EXPECT_EQ(rowText(screen(), 1), "Q? " + std::string(76, 'a'));
  EXPECT_EQ(rowText(screen(), 2), "");
}

TEST_F(PromptedInputTest, TheCursorIsShownForTheLineAndHiddenAgain) {
  console.showCursor(0);
  // Checked from the wait hook because the cursor is hidden again once the call returns.
  keyboard.onWait = [&] { EXPECT_TRUE(console.screen().cursorVisible); };
  keyboard.type("1\r");
  console.askNumber("N");
  EXPECT_FALSE(screen().cursorVisible);
}

TEST_F(PromptedInputTest, AskNumberReadsTheFirstFieldAsANumber) {
  const std::pair<const char*, long double> cases[] = {
      {"  3\r", 3}, {"1.5\r", 1.5L}, {"word\r", 0}, {"&H2\r", 2}, {"\r", 0}, {"-3 x\r", -3}};
  for (auto [typed, value] : cases) {
    keyboard.type(typed);
    EXPECT_EQ(console.askNumber("N"), value) << typed;
  }
}

TEST_F(PromptedInputTest, KeysTypedBeforeTheQuestionAreTakenInOrder) {
  keyboard.typedAhead = {fakes::key('n'), fakes::key('\r')};
  EXPECT_EQ(console.askText("Q"), "n");
  EXPECT_EQ(keyboard.waits, 0);
}

TEST_F(PromptedInputTest, APendingBreakEndsTheRunRightAfterThePrompt) {
  // The break is noticed only after the prompt is written, and before the queued y is echoed.
  breakRequest.request();
  keyboard.type("y\r");
  EXPECT_THROW(console.askText("Q"), errors::ProgramEnd);
  EXPECT_EQ(rowText(screen(), 1), "Q?");
}

}  // namespace
}  // namespace cdinsert::console
