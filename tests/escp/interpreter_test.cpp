/*
 * Feeds printer byte streams to an Interpreter and compares the pages it passes to its callback
 * with the characters expected on them. The tables check single sheets first (positions, styles,
 * pitch, skipped commands, wrapping) and then how a stream divides into sheets. The last tests
 * take overlong and pseudo-random input, where they check limits and consistency instead of exact
 * output. The expected characters come from small builder functions, which default to the first
 * line of the paper and to no line feed.
 */
#include "escp/interpreter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace cdinsert::escp {

// Shows a character readably when a comparison fails.
void PrintTo(const PrintedChar& c, std::ostream* os) {
  *os << "{code 0x" << std::hex << int{c.code} << std::dec << " column " << c.column << " x " << c.x
      << " y " << c.y << " feed " << c.lineFeed << (c.doubleWidth ? " wide" : "")
      << (c.elite ? " elite" : "") << (c.doubleStrike ? " struck" : "")
      << (c.nearLetterQuality ? " nlq" : "") << "}";
}

namespace {

using namespace std::string_literals;

// The expected rows are measured from this first line, so the tables follow a change of the
// default paper's top position.
constexpr int kTop = PaperFeed{}.firstLine;

// Collects the pages in the order they are handed over. The call to finish has to come after the
// last feed, since it hands over a sheet that no form feed has ended. The callback keeps a
// reference to pages, so pages is declared before the printer and outlives it.
std::vector<Page> run(std::string_view bytes, PaperFeed paper = {}) {
  std::vector<Page> pages;
  Interpreter printer(paper, [&](const Page& page) { pages.push_back(page); });
  printer.feed(bytes);
  printer.finish();
  return pages;
}

// One byte per call means that each command is cut between its escape byte, its letter and its
// parameters, so the interpreter has to carry its state from one feed to the next.
std::vector<Page> runByteByByte(std::string_view bytes) {
  std::vector<Page> pages;
  Interpreter printer({}, [&](const Page& page) { pages.push_back(page); });
  for (size_t i = 0; i < bytes.size(); ++i) printer.feed(bytes.substr(i, 1));
  printer.finish();
  return pages;
}

// A character on a line all in pica: 12 dots a column.
PrintedChar at(char code, int column, int y = kTop, int lineFeed = 0) {
  // lineFeed is the distance fed at the end of the character's line, and 0 when no line feed ended
  // it. Horizontal and vertical units differ: a pica column of 12 dots makes 120 to the inch
  // across, while a sixth of an inch is 60 units down, which makes 360.
  return {.code = static_cast<uint8_t>(code),
          .column = column,
          .x = column * kPicaWidth,
          .y = y,
          .lineFeed = lineFeed};
}

// An elite character in its cell `column`, its left edge `x` dots in.
PrintedChar elite(char code, int column, int x, int y = kTop, int lineFeed = 0) {
  // The column counts cells and x counts dots, so both are passed in: after one pica bar, the
  // elite cell 1 starts at dot 12 and not at 10. The initializers must keep the order in which the
  // struct declares its members.
  return {.code = static_cast<uint8_t>(code),
          .column = column,
          .x = x,
          .y = y,
          .lineFeed = lineFeed,
          .elite = true};
}

// A pica character after elite ones: its cell and its place differ.
PrintedChar pica(char code, int column, int x) {
  // Takes the pica defaults and then moves only x. In the two-column row, the closing bar follows
  // one pica cell and 54 elite ones: its cell is 55, but its x is 12 + 54 * 10 = 552, which is
  // where column 46 of an all-pica row starts.
  PrintedChar c = at(code, column);
  c.x = x;
  return c;
}

// Like struck and nlq below, it changes its own copy and returns it, so the styles can be nested
// around at, elite or pica in any order.
PrintedChar wide(PrintedChar c) {
  c.doubleWidth = true;
  return c;
}

PrintedChar struck(PrintedChar c) {
  c.doubleStrike = true;
  return c;
}

PrintedChar nlq(PrintedChar c) {
  c.nearLetterQuality = true;
  return c;
}

// The bytes are a std::string because a stream may contain zero bytes. A literal with a zero in it
// needs the s suffix, or it would end at that zero. Literals are split after a hex escape when the
// next character is itself a hex digit, as in "\x1b" "0", because the escape would otherwise take
// in that digit too.
struct OnePageCase {
  const char* name;
  std::string bytes;
  std::vector<PrintedChar> expected;
};

// Makes a failing case show its name, where GoogleTest would otherwise print the raw bytes of the
// struct.
void PrintTo(const OnePageCase& c, std::ostream* os) {
  *os << c.name;
}

class OnePage : public testing::TestWithParam<OnePageCase> {};

TEST_P(OnePage, PlacesEachCharacter) {
  const auto pages = run(GetParam().bytes);
  // Stops the test before pages[0] is read when no page came out, and also catches a stream that
  // wrongly spreads over a second sheet.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].chars, GetParam().expected);
}

// Printable letters on purpose: if a command took too few data bytes, the rest would show up as
// characters before the closing Z. The counts have their low byte first, so \x04\x00 covers these
// four letters and \x00\x01 covers 256.
const std::string kGraphicsData = "ABCD";

// A spacing command acts on the line feed that ends the current line, not on the next one. In
// SpacingCodeOnTheLineItEnds, A is fed 45, which puts B at kTop + 45, and B is fed 60, which puts
// C at kTop + 105.
INSTANTIATE_TEST_SUITE_P(
    Positions, OnePage,
    testing::Values(
        OnePageCase{"TenPerInch", "AB", {at('A', 0), at('B', 1)}},
        OnePageCase{"SpaceMovesWithoutInk",
                    "A \xff"
                    "B",
                    {at('A', 0), at('B', 3)}},
        OnePageCase{"CarriageReturnOverprints", "AB\rC", {at('A', 0), at('B', 1), at('C', 0)}},
        OnePageCase{
            "LineFeedSixthInchByDefault", "A\r\nB", {at('A', 0, kTop, 60), at('B', 0, kTop + 60)}},
        OnePageCase{"LineFeedAlsoReturns",
                    "AB\nC",
                    {at('A', 0, kTop, 60), at('B', 1, kTop, 60), at('C', 0, kTop + 60)}},
        OnePageCase{"EighthInch",
                    "\x1b"
                    "0\r\nA\r\nB",
                    {at('A', 0, kTop + 45, 45), at('B', 0, kTop + 90)}},
        OnePageCase{"SpacingCodeOnTheLineItEnds",
                    "A\x1b"
                    "0\r\nB\x1b"
                    "2\r\nC",
                    {at('A', 0, kTop, 45), at('B', 0, kTop + 45, 60), at('C', 0, kTop + 105)}},
        OnePageCase{"OverprintedLineFedOnce",
                    "A\rB\r\nC",
                    {at('A', 0, kTop, 60), at('B', 0, kTop, 60), at('C', 0, kTop + 60)}},
        OnePageCase{"Printable128To255",
                    "\x80\x9f\xb3\xfe",
                    {at('\x80', 0), at('\x9f', 1), at('\xb3', 2), at('\xfe', 3)}}),
    [](const auto& test) { return test.param.name; });

// Double width ends at DC4 (\x14), a carriage return or a line feed, while double strike and near
// letter quality last until their own command turns them off. A wide character takes two cells, so
// B after a wide A stands in column 2.
INSTANTIATE_TEST_SUITE_P(
    Styles, OnePage,
    testing::Values(
        OnePageCase{"DoubleWidthTakesTwoColumns",
                    "\x0e"
                    "AB",
                    {wide(at('A', 0)), wide(at('B', 2))}},
        OnePageCase{"DoubleWidthSpaces",
                    "\x0e"
                    " A",
                    {wide(at('A', 2))}},
        OnePageCase{"DeviceControl4Cancels",
                    "\x0e"
                    "A\x14"
                    "B",
                    {wide(at('A', 0)), at('B', 2)}},
        OnePageCase{"CarriageReturnCancels",
                    "\x0e"
                    "AB\rC",
                    {wide(at('A', 0)), wide(at('B', 2)), at('C', 0)}},
        OnePageCase{"LineFeedCancels",
                    "\x0e"
                    "A\nB",
                    {wide(at('A', 0, kTop, 60)), at('B', 0, kTop + 60)}},
        OnePageCase{"DoubleStrikeOnAndOff",
                    "\x1bG"
                    "A\x1bH"
                    "B",
                    {struck(at('A', 0)), at('B', 1)}},
        OnePageCase{"NearLetterQualityByValue",
                    "\x1bx\x01"
                    "A\x1bx\x00"
                    "B"s,
                    {nlq(at('A', 0)), at('B', 1)}},
        OnePageCase{"NearLetterQualityByDigit", "\x1bx1A\x1bx0B", {nlq(at('A', 0)), at('B', 1)}},
        OnePageCase{"OtherQualityValueIgnored",
                    "\x1bx\x01\x1bx\x05"
                    "A",
                    {nlq(at('A', 0))}},
        OnePageCase{"StylesCombine",
                    "\x1bx\x01\x1bG\x0e"
                    "A",
                    {nlq(struck(wide(at('A', 0))))}}),
    [](const auto& test) { return test.param.name; });

// Elite (ESC M) is 12 characters an inch, 10 dots each; pica (ESC P) 10 an
// inch, 12 dots each. A cell is a character as it stands, whatever its pitch.
INSTANTIATE_TEST_SUITE_P(
    Pitch, OnePage,
    testing::Values(
        OnePageCase{"EliteTwelvePerInch",
                    "\x1bM"
                    "AB",
                    {elite('A', 0, 0), elite('B', 1, 10)}},
        OnePageCase{"EliteSpacesMoveTenDots",
                    "\x1bM"
                    " A",
                    {elite('A', 1, 10)}},
        OnePageCase{"PicaAfterElite",
                    "\x1bM"
                    "A\x1bP"
                    "BC",
                    {elite('A', 0, 0), pica('B', 1, 10), pica('C', 2, 22)}},
        OnePageCase{"EliteDoubleWidthTakesTwoEliteCells",
                    "\x1bM\x0e"
                    "AB\x14"
                    "C",
                    {wide(elite('A', 0, 0)), wide(elite('B', 2, 20)), elite('C', 4, 40)}},
        OnePageCase{"EliteDoubleWidthThenPica",
                    "\x1bM\x0e"
                    "A\x14\x1bP"
                    "B",
                    {wide(elite('A', 0, 0)), pica('B', 2, 20)}},
        OnePageCase{"EliteInNearLetterQuality",
                    "\x1bx1\x1bM"
                    "A\x1bP"
                    "B",
                    {nlq(elite('A', 0, 0)), nlq(pica('B', 1, 10))}},
        OnePageCase{
            "EliteKeptAcrossLines",
            "\x1bM"
            "A\r\nB\rC",
            {elite('A', 0, 0, kTop, 60), elite('B', 0, 0, kTop + 60), elite('C', 0, 0, kTop + 60)}},
        // A body row of two columns: the pica bars where a pica row has them.
        OnePageCase{"TwoColumnRowKeepsTheBars",
                    "\xb3\x1bM"
                    "A" +
                        std::string(52, ' ') + "Z\x1bP\xb3",
                    {at('\xb3', 0), elite('A', 1, 12), elite('Z', 54, 542), pica('\xb3', 55, 552)}},
        // A front card's row: 58 elite cells from bar to bar, 1/8 inch high.
        OnePageCase{"FrontCardRow",
                    "\x1b"
                    "0\x1bM\xb3" +
                        std::string(56, ' ') + "\xb3\r\n",
                    {elite('\xb3', 0, 0, kTop, 45), elite('\xb3', 57, 570, kTop, 45)}}),
    [](const auto& test) { return test.param.name; });

// Whatever a command's parameters and data hold, none of it prints.
INSTANTIATE_TEST_SUITE_P(
    SkippedCommands, OnePage,
    testing::Values(
        OnePageCase{"NoParameter", "\x1b@Z", {at('Z', 0)}},
        OnePageCase{"OneParameter", "\x1bWAZ", {at('Z', 0)}},
        OnePageCase{"TwoParameters", "\x1b$AAZ", {at('Z', 0)}},
        OnePageCase{"ThreeParameters", "\x1b:AAAZ", {at('Z', 0)}},
        OnePageCase{"UnknownCommandAlone",
                    "\x1b"
                    "cAZ",
                    {at('A', 0), at('Z', 1)}},
        OnePageCase{"EscapeAsCommand",
                    "\x1b\x1b"
                    "Z",
                    {at('Z', 0)}},
        OnePageCase{"ControlBytesAsParameters", "\x1bW\r\x1bW\n\x1bW\x0cZ", {at('Z', 0)}},
        OnePageCase{"PageLengthInLines",
                    "\x1b"
                    "CBZ",
                    {at('Z', 0)}},
        OnePageCase{"PageLengthInInches",
                    "\x1b"
                    "C\x00\x0bZ"s,
                    {at('Z', 0)}},
        OnePageCase{"BitImage", "\x1bK\x04\x00"s + kGraphicsData + "Z", {at('Z', 0)}},
        OnePageCase{
            "BitImageLongCount", "\x1bL\x00\x01"s + std::string(256, 'A') + "Z", {at('Z', 0)}},
        OnePageCase{"SelectableBitImage", "\x1b*\x01\x04\x00"s + kGraphicsData + "Z", {at('Z', 0)}},
        OnePageCase{"NineDotBitImage", "\x1b^\x00\x02\x00"s + kGraphicsData + "Z", {at('Z', 0)}},
        OnePageCase{"UserDefinedCharacters",
                    "\x1b&\x00"
                    "AB"s +
                        std::string(24, 'A') + "Z",
                    {at('Z', 0)}},
        OnePageCase{"UserDefinedEmptyRange",
                    "\x1b&\x00"
                    "BAZ"s,
                    {at('Z', 0)}},
        OnePageCase{"ExtendedCommand",
                    "\x1b("
                    "c\x04\x00"s +
                        kGraphicsData + "Z",
                    {at('Z', 0)}},
        OnePageCase{"VerticalTabs",
                    "\x1b"
                    "BAB\x00Z"s,
                    {at('Z', 0)}},
        OnePageCase{"VerticalTabChannel",
                    "\x1b"
                    "bAAB\x00Z"s,
                    {at('Z', 0)}},
        OnePageCase{"HorizontalTabsEndAtTheLastStop",
                    "\x1b"
                    "D" +
                        std::string(32, 'A') + "YZ",
                    {at('Z', 0)}},
        OnePageCase{"StrayControlBytes",
                    "A\x00\x07\x08\x09\x0b\x0f\x11\x12\x13\x18\x1a\x7f"
                    "B"s,
                    {at('A', 0), at('B', 1)}}),
    [](const auto& test) { return test.param.name; });

// A character that does not fit the 80 columns prints on the next line, at
// normal width, as if CR LF had come first.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, OnePage,
    testing::Values(OnePageCase{"EightiethColumnFits",
                                std::string(79, ' ') + "A\r\nB",
                                {at('A', 79, kTop, 60), at('B', 0, kTop + 60)}},
                    OnePageCase{
                        "EightyFirstWraps", std::string(80, ' ') + "A", {at('A', 0, kTop + 60)}},
                    OnePageCase{"WrapUsesTheSpacingInForce",
                                "\x1b"
                                "0" +
                                    std::string(79, ' ') + "AB",
                                {at('A', 79, kTop, 45), at('B', 0, kTop + 45)}},
                    OnePageCase{"DoubleWidthNeedsTwoColumns",
                                std::string(79, ' ') + "\x0e"
                                                       "A",
                                {at('A', 0, kTop + 60)}},
                    OnePageCase{"DoubleWidthFillsTheLine",
                                "\x0e" + std::string(39, ' ') + "AB",
                                {wide(at('A', 78, kTop, 60)), at('B', 0, kTop + 60)}},
                    OnePageCase{"NinetySixthEliteFits",
                                "\x1bM" + std::string(95, ' ') + "A\r\nB",
                                {elite('A', 95, 950, kTop, 60), elite('B', 0, 0, kTop + 60)}},
                    OnePageCase{"NinetySeventhEliteWraps",
                                "\x1bM" + std::string(96, ' ') + "A",
                                {elite('A', 0, 0, kTop + 60)}},
                    OnePageCase{"PicaNeedsTwelveDots",
                                "\x1bM" + std::string(95, ' ') + "\x1bP" + "A",
                                {at('A', 0, kTop + 60)}},
                    OnePageCase{"EliteDoubleWidthNeedsTwentyDots",
                                "\x1bM" + std::string(95, ' ') + "\x0e" + "A",
                                {elite('A', 0, 0, kTop + 60)}}),
    [](const auto& test) { return test.param.name; });

// The outer vector has one entry for each sheet handed over, so an empty one means that the stream
// must produce no page at all.
struct PagesCase {
  const char* name;
  std::string bytes;
  std::vector<std::vector<PrintedChar>> expected;
};

void PrintTo(const PagesCase& c, std::ostream* os) {
  *os << c.name;
}

class Pages : public testing::TestWithParam<PagesCase> {};

TEST_P(Pages, HandsOverEachSheetWithInk) {
  // The short form lets a few line feeds cross the bottom edge. The carry cases expect kTop to be
  // 180: seven feeds of 60 reach 600 exactly and put B at 0 on the next sheet, and ten feeds of 45
  // reach 630 and put it at 30. A form feed instead starts the next sheet at kTop.
  const auto pages = run(GetParam().bytes, {.formLength = 600, .firstLine = kTop});
  std::vector<std::vector<PrintedChar>> chars;
  // Keeps only the characters of each page, because the tables list nothing else to compare.
  for (const Page& page : pages) chars.push_back(page.chars);
  EXPECT_EQ(chars, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Pages,
    testing::Values(PagesCase{"FormFeedStartsANewSheet",
                              "A\r\nB\fC",
                              {{at('A', 0, kTop, 60), at('B', 0, kTop + 60)}, {at('C', 0)}}},
                    PagesCase{"UnfinishedSheetAtTheEnd", "A", {{at('A', 0)}}},
                    PagesCase{"LineFeedAfterTheLastFormFeed", "A\f\r\n", {{at('A', 0)}}},
                    PagesCase{"BlankSheetsNotHandedOver", "\f A\f\f\f", {{at('A', 1)}}},
                    PagesCase{"NothingPrinted", "\x1bx\x01\x1bG  \r\n", {}},
                    PagesCase{"FormFeedCancelsDoubleWidth", "\x0e\fA", {{at('A', 0)}}},
                    PagesCase{"FormFeedKeepsModes",
                              "\x1bG\x1b"
                              "0\fA\nB",
                              {{struck(at('A', 0, kTop, 45)), struck(at('B', 0, kTop + 45))}}},
                    PagesCase{"FormFeedKeepsThePitch",
                              "\x1bM"
                              "A\fB",
                              {{elite('A', 0, 0)}, {elite('B', 0, 0)}}},
                    PagesCase{"LineFeedPastTheBottomCarriesOn",
                              "A\n\n\n\n\n\n\nB",
                              {{at('A', 0, kTop, 60)}, {at('B', 0, 0)}}},
                    PagesCase{"CarryKeepsTheRemainder",
                              "\x1b"
                              "0A\n\n\n\n\n\n\n\n\n\nB",
                              {{at('A', 0, kTop, 45)}, {at('B', 0, 30)}}}),
    [](const auto& test) { return test.param.name; });

TEST(Interpreter, OverprintingStopsAtTheCharacterLimit) {
  std::string overprinted;
  // The carriage return brings each A back to column 0 without feeding paper, so neither wrapping
  // nor the end of the sheet can spread the characters out before the limit is reached.
  for (size_t i = 0; i < kMaxCharsPerPage + 10; ++i) overprinted += "A\r";
  const auto pages = run(overprinted + "\fB");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].chars.size(), kMaxCharsPerPage);
  // The ten characters over the limit are dropped and not carried over, and the next sheet takes
  // characters again.
  EXPECT_EQ(pages[1].chars, std::vector{at('B', 0)});
}

// Bytes drawn mostly from the ones that steer the interpreter, so that
// commands, parameters and line ends meet in every order.
std::string randomStream(unsigned seed, size_t length) {
  // The s suffix keeps the zero byte and all that follows it; without it the string would end
  // after the escape byte.
  static const std::string kInteresting =
      "\x1b\x00\x01\x0a\x0c\x0d\x0e\x14\x7f\xff xGH02MPKL*^&(BDbC:Aa"s;
  // The C++ standard fixes the output of mt19937 for a given seed, so a seed named in a failure
  // gives the same stream again. The bytes are taken from the raw numbers because the library's
  // distributions may differ between implementations.
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    const unsigned r = random();
    // The lowest bit makes the choice, so about half the bytes come from the list. The index uses
    // the bits above it, and the other bytes take bits 8 to 15, which gives any value from 0 to
    // 255.
    c = (r & 1) ? kInteresting[(r >> 1) % kInteresting.size()] : static_cast<char>(r >> 8);
  }
  return bytes;
}

// Checks rules that hold for any input: no blank sheet is handed over, no sheet exceeds the
// character limit, and each character lies wholly within the line and the form.
TEST(Interpreter, AnyBytesGiveSheetsWithinThePaper) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    for (const Page& page : run(randomStream(seed, 1 << 16))) {
      ASSERT_FALSE(page.chars.empty());
      ASSERT_LE(page.chars.size(), kMaxCharsPerPage);
      for (const PrintedChar& c : page.chars) {
        ASSERT_GE(c.column, 0);
        // The limit on cells is separate from the one on dots because pitches mix: a line of 960
        // dots holds 80 pica or 96 elite characters, and a double-width one takes two cells.
        ASSERT_LE(c.column + (c.doubleWidth ? 2 : 1), kMostCellsPerLine);
        ASSERT_GE(c.x, 0);
        ASSERT_LE(c.x + widthOf(c), kLineWidth);
        ASSERT_GE(c.y, 0);
        // Strictly less, since a feed that lands exactly on the form length already belongs to the
        // next sheet at y 0.
        ASSERT_LT(c.y, PaperFeed{}.formLength);
        // A character keeps 0 if its line was never fed. Otherwise only the two spacings can
        // occur, even though the random bytes also form many other commands.
        ASSERT_TRUE(c.lineFeed == 0 || c.lineFeed == kEighthInch || c.lineFeed == kSixthInch);
      }
    }
  }
}

// The same bytes must give the same pages whether they arrive in one call or one at a time, so a
// caller may pass on blocks of any size.
TEST(Interpreter, StreamMaySplitAnywhere) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const std::string bytes = randomStream(seed, 1 << 14);
    const auto whole = run(bytes);
    const auto split = runByteByByte(bytes);
    // The page counts have to match first, because the loop uses one index for both lists.
    ASSERT_EQ(whole.size(), split.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(whole[i].chars, split[i].chars);
  }
}

}  // namespace
}  // namespace cdinsert::escp
