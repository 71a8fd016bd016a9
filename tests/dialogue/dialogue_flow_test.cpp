/*
 * Runs the whole question-and-answer dialogue on an in-memory console, clock and printer port, and
 * checks the screens, the bytes sent and the final error number. A test queues its keys first,
 * then calls run; at each wait for a key the screen and the bytes printed so far are saved side by
 * side. Tests then compare those snapshots, the last screen and the port's bytes. Screens that
 * pass without a key wait, such as the intro, are caught from the clock's tick callback instead.
 */
#include "dialogue/dialogue_flow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue/contact_lines.h"
#include "errors/error_numbers.h"
#include "fakes/fakes.h"

namespace cdinsert {
namespace {

using fakes::rowText;

// One run of the dialogue on in-memory fakes, with the screen as the user
// saw it at every wait for a key.
struct DialogueRun : fakes::FakeConsole {
  fakes::RecordingPort port;
  std::vector<console::Screen> seen;
  // Filled together with seen, so the same index in both means the same moment.
  std::vector<std::string> printedAtWait;
  // Starts at a value no test expects, so a run that never set it cannot pass for success, which
  // is 0.
  int16_t error = -1;

  DialogueRun() {
    keyboard.onWait = [this] {
      seen.push_back(console.screen());
      printedAtWait.push_back(port.bytes);
    };
  }
  // The callback set in the constructor holds this object's address; a copy's keyboard would go on
  // filling the original's vectors.
  DialogueRun(const DialogueRun&) = delete;
  void run() { error = runProgram(console, port, kForms); }
  static constexpr std::string_view kForms =
      "a device path (the default: /dev/usb/lp0), file:PATH, unix:PATH, pdf:PATH or png:PATH";
  const console::Screen& screen() const { return console.screen(); }
  // Both ends are included, and rows count from 1 as on the screen.
  std::vector<std::string> rows(const console::Screen& s, int from, int to) const {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(rowText(s, r));
    return out;
  }
  // The two blanks after the number matter: rowText drops trailing blanks, so a label counts only
  // when some text has been entered after it.
  int labelCount() const {
    return (rowText(screen(), 12).starts_with("Line 1  ") ? 1 : 0) +
           (rowText(screen(), 13).starts_with("Line 2  ") ? 1 : 0);
  }
};

struct DialogueFlowTest : ::testing::Test, DialogueRun {};

const std::vector<std::string> kIntro = {
    "", "Please read the documentation that is included with this file.", "",
    " Control-Break will get you out of this program."};
// The title starts in column 3, so its character 22 falls in column 24 and character 44 in column
// 46, right at the marks.
const std::vector<std::string> kTitleScreen = {
    "This title line will print in large type if less than 23 characters.",
    "Enter the line that will appear in both end windows of the jewel case.",
    "                                           Max",
    "  1                    22                   44",
    "  |                    |                     |"};
// This prompt and the next end in a blank. While the answer is still empty, rowText loses that
// blank, so the tests cut it off; once an answer follows, it stays.
const std::string kQualityPrompt = "Do you want to print this in Near-Letter-Quality mode (y/n)? ";
const std::string kCountPrompt =
    "How many lines of text would you like printed on the cover (2 max)? ";

TEST_F(DialogueFlowTest, ATypicalRun) {
  bool introSeen = false;
  // The intro goes by without a wait for a key, so it never reaches seen; the first tick is the
  // moment to look at it.
  clock.onTick = [&] {
    if (introSeen) return;
    introSeen = true;
    EXPECT_EQ(rows(console.screen(), 1, 4), kIntro);
  };
  keyboard.type("y\r").type("Hello\r").type("2\r").type("Side A\r").type("Side B\r");
  run();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(clock.ticks, 36);

  // Five answers make five waits: quality, title, count and the two lines. An index into seen is
  // therefore the number of answers given before it.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(rows(seen[0], 1, 4),
            (std::vector<std::string>{
                "You may need to try both print quality modes to find which works best.", "",
                kQualityPrompt.substr(0, kQualityPrompt.size() - 1), ""}));
  EXPECT_EQ(rows(seen[1], 1, 5), kTitleScreen);
  EXPECT_EQ(seen[1].cursorRow, 6);
  EXPECT_EQ(seen[1].cursorColumn, 3);
  EXPECT_EQ(rowText(seen[2], 8), kCountPrompt.substr(0, kCountPrompt.size() - 1));
  EXPECT_EQ(printedAtWait[2], "") << "nothing reaches the printer before the count";
  EXPECT_EQ(printedAtWait[3], "\x1bx\x01\x1bG") << "the set-up right after the count";
  EXPECT_EQ(rowText(seen[3], 12), "Line 1");
  EXPECT_EQ(seen[3].cursorColumn, 12);

  EXPECT_EQ(rows(screen(), 1, 23),
            (std::vector<std::string>{kTitleScreen[0],
                                      kTitleScreen[1],
                                      kTitleScreen[2],
                                      kTitleScreen[3],
                                      kTitleScreen[4],
                                      "  Hello",
                                      "",
                                      kCountPrompt + "2",
                                      "                              Max",
                                      "           1                   22",
                                      "           |                    |",
                                      "Line 1     Side A",
                                      "Line 2     Side B",
                                      "Working." + std::string(29, '.'),
                                      "You may find that folding first then cutting works best.",
                                      "",
                                      contactLines(DialogueRun::kForms)[0],
                                      "",
                                      contactLines(DialogueRun::kForms)[1],
                                      contactLines(DialogueRun::kForms)[2],
                                      contactLines(DialogueRun::kForms)[3],
                                      contactLines(DialogueRun::kForms)[4],
                                      ""}));
  EXPECT_EQ(screen().cursorRow, 23);
  EXPECT_EQ(std::count(port.bytes.begin(), port.bytes.end(), '\n'), 41);
  // The literal is split because a 0 straight after \x1b would be read as another hex digit of the
  // escape.
  EXPECT_EQ(port.bytes.substr(0, 9),
            "\x1bx\x01\x1bG\x1b"
            "0\r\n");
  EXPECT_TRUE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorShape, console::kStartupCursorShape);
}

TEST_F(DialogueFlowTest, OnlyYOrNEndsThePrintQualityQuestion) {
  // Capital Y, a whole word, an empty answer and a y with a trailing blank are all refused. The
  // fifth is taken as n: leading blanks are skipped and the comma ends the answer. The last batch
  // holds an empty title and a count of 0.
  keyboard.type("Y\r").type("yes\r").type("\r").type("y \r").type("  n,y\r").type("\r0\r");
  run();
  EXPECT_EQ(error, 0);
  ASSERT_GE(seen.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rowText(seen[i], 3), kQualityPrompt.substr(0, kQualityPrompt.size() - 1)) << i;
    EXPECT_EQ(rowText(seen[i], 4), "") << "asked again on a cleared screen";
  }
  EXPECT_EQ(rows(seen[5], 1, 5), kTitleScreen);
  // Answering n leaves out the ESC x 1 that y puts in front.
  EXPECT_EQ(port.bytes.substr(0, 2), "\x1bG");
}

TEST_F(DialogueFlowTest, TheLineCountDecidesHowManyLinesAreAsked) {
  // Fractions are cut, not rounded: 1.5 asks for one line and 0.5 for none. Anything above 2 is
  // held at 2, negatives and words count as 0, and the last value is the largest single-precision
  // number, still accepted.
  const std::pair<const char*, int> cases[] = {
      {"3", 2},   {"2.5", 2}, {"2", 2},  {"1.5", 1},  {"1", 1},
      {"0.5", 0}, {"0", 0},   {"-3", 0}, {"word", 0}, {"3.4028235E38", 2}};
  for (auto [count, lines] : cases) {
    SCOPED_TRACE(count);
    DialogueRun fresh;
    fresh.keyboard.type("n\r").type("T\r").type(std::string(count) + "\r");
    for (int i = 0; i < lines; ++i) fresh.keyboard.type("L\r");
    fresh.run();
    EXPECT_EQ(fresh.error, 0);
    EXPECT_EQ(fresh.labelCount(), lines);
    // The number of line feeds stays at 41 whatever the count, so the printed form keeps its
    // length.
    EXPECT_EQ(std::count(fresh.port.bytes.begin(), fresh.port.bytes.end(), '\n'), 41);
    // Only a second line pushes the progress row down; with none or one it stays on row 13.
    const int workingRow = lines == 2 ? 14 : 13;
    EXPECT_EQ(rowText(fresh.screen(), workingRow), "Working." + std::string(29, '.'));
  }
}

TEST_F(DialogueFlowTest, ALineCountBeyondSinglePrecisionOverflows) {
  keyboard.type("y\r").type("T\r").type("1E39\r");
  run();
  EXPECT_EQ(error, errors::kOverflow);
  // The count is converted before the set-up is sent, so the port is not even tried.
  EXPECT_EQ(port.attempts, 0u);
  EXPECT_EQ(rows(screen(), 9, 12),
            (std::vector<std::string>{"", "There has been an error.", "", ""}));
}

TEST_F(DialogueFlowTest, ATitleTooLongGoesBackToThePrintQualityQuestion) {
  // 45 characters is one more than the title allows.
  keyboard.type("y\r").type(std::string(45, 'x') + "\r").type("n\r").type("ok\r").type("0\r");
  run();
  EXPECT_EQ(error, 0);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(rowText(seen[2], 1),
            "You may need to try both print quality modes to find which works best.")
      << "the message was shown, then the question again";
  // 36 ticks for the intro and 36 more for the message.
  EXPECT_EQ(clock.ticks, 72);
  EXPECT_EQ(rowText(seen[3], 6), "") << "the title editor starts empty";
  EXPECT_EQ(port.bytes.substr(0, 4),
            "\x1bG\x1b"
            "0")
      << "the second answer is the one sent";
}

TEST_F(DialogueFlowTest, TheTooLongMessageComesAfterTheTitleOnRow6) {
  bool checked = false;
  clock.onTick = [&] {
    // Tick 37 is the first one after the intro's 36, when the message is up.
    if (checked || clock.ticks < 37) return;
    checked = true;
    EXPECT_EQ(rowText(console.screen(), 6), "  " + std::string(45, 'x'));
    EXPECT_EQ(rowText(console.screen(), 7), "  Line as entered is too long, try again");
  };
  keyboard.type("y\r").type(std::string(45, 'x') + "\r").pressBreak();
  run();
  // Without this, a message that never came would leave the checks in the callback unrun and the
  // test passing.
  EXPECT_TRUE(checked);
}

TEST_F(DialogueFlowTest, AHugeTitleRunsOutOfTextStore) {
  keyboard.type("y\r").type(std::string(40000, 'p') + "\r");
  run();
  EXPECT_EQ(error, errors::kTextStoreFull);
  EXPECT_EQ(rowText(screen(), 7), "There has been an error.");
  EXPECT_EQ(rowText(screen(), 9), "error 14 - Out of string space memory. Limit 64k.");
  EXPECT_EQ(screen().cursorRow, 10);
}

TEST_F(DialogueFlowTest, APrinterFaultAtBodyRow5LeavesFourDots) {
  keyboard.type("y\r").type("T\r").type("0\r");
  run();
  const std::string full = port.bytes;
  std::size_t rowStart = 0;
  // Steps past nine line ends, the 2 being the length of CR LF, so rowStart is the offset of the
  // tenth line's first byte. A complete first run is needed to measure it.
  for (int line = 0; line < 5 + 4; ++line) rowStart = full.find("\r\n", rowStart) + 2;

  DialogueRun again;
  again.port.failAt = rowStart;
  again.port.failStatus = kStatusOutOfPaper;
  again.keyboard.type("y\r").type("T\r").type("0\r");
  again.run();
  EXPECT_EQ(again.error, errors::kPrinterOutOfPaper);
  EXPECT_EQ(again.port.bytes, full.substr(0, rowStart));
  EXPECT_EQ(again.rows(again.screen(), 13, 16),
            (std::vector<std::string>{"Working." + std::string(4, '.'), "There has been an error.",
                                      "", "error 27 - Out of Paper... Is the printer ready?"}));
}

TEST_F(DialogueFlowTest, ATimeOutAtTheSetUpShowsUnderTheCountQuestion) {
  // Refuses the very first byte, which belongs to the set-up sent after the count; the error
  // therefore appears before any line label is drawn.
  port.failAt = 0;
  port.failStatus = kStatusTimeOut;
  keyboard.type("n\r").type("T\r").type("2\r");
  run();
  EXPECT_EQ(error, errors::kPrinterTimeOut);
  EXPECT_EQ(rows(screen(), 8, 12),
            (std::vector<std::string>{kCountPrompt + "2", "", "There has been an error.", "", ""}));
}

TEST_F(DialogueFlowTest, ABreakInAnEditorEndsTheRunWithNothingMore) {
  // The last text has no Enter, so the break arrives with the line half typed: it stays on the
  // screen, and nothing follows the set-up to the printer.
  keyboard.type("y\r").type("T\r").type("1\r").type("abc").pressBreak();
  run();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(port.bytes, "\x1bx\x01\x1bG");
  EXPECT_EQ(rowText(screen(), 12), "Line 1     abc");
  EXPECT_TRUE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorShape, console::kStartupCursorShape);
}

TEST_F(DialogueFlowTest, ABreakDuringTheIntroLeavesABlankScreen) {
  // The break is requested from the first tick on, yet all 36 ticks pass: the pause is not cut
  // short, and the run ends before the first question.
  clock.onTick = [&] { breakRequest.request(); };
  run();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(clock.ticks, 36);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rowText(screen(), r), "");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace cdinsert
