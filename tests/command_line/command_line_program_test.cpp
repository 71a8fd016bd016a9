// The command-line front end through the real program, without a terminal
// unless a test gives it one.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "os/leak_checked.h"
#include "ports/port_fixtures.h"
#include "render/png_image.h"
#include "render/sheet_measure.h"
#include "support/byte_diff.h"
#include "support/captured_run.h"
#include "support/insert_stream.h"
#include "support/long_lists.h"
#include "support/program_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

constexpr int kInvalid = 2;
constexpr int kPrinterFailed = 3;

struct CommandLineTest : ::testing::Test {
  ScratchDir dir;

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path(name), std::ios::binary) << text;
    return dir.path(name);
  }
  CapturedRun run(std::vector<std::string> args, std::vector<std::string> env = {},
                  std::chrono::milliseconds timeout = kDeadline) {
    args.insert(args.begin(), kProgram);
    return runWithoutTerminal(args, env, timeout);
  }
  // Runs through a shell, for a redirection: "$0" is the program, "$@" `args`.
  CapturedRun runShell(const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), {"/bin/sh", "-c", script, kProgram});
    return runWithoutTerminal(args);
  }
};

testing::AssertionResult exited(const CapturedRun& r, int status) {
  if (!r.status || !WIFEXITED(*r.status) || WEXITSTATUS(*r.status) != status)
    return testing::AssertionFailure()
           << describeStatus(r.status) << ", not exit " << status << "; stderr:\n"
           << r.err;
  return testing::AssertionSuccess();
}

// Waits until the pipe `reader` reads from holds what it can and stops
// growing: its writer then waits for room.
void waitUntilFull(int reader) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  for (int before = -1, now = 0;
       (now == 0 || now != before) && std::chrono::steady_clock::now() < deadline;) {
    before = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ioctl(reader, FIONREAD, &now);
  }
}

// `count` records, "Insert 0,a,b" on.
std::string manyInserts(int count) {
  std::string csv;
  for (int i = 0; i < count; ++i) csv += "Insert " + std::to_string(i) + ",a,b\n";
  return csv;
}

// A --from job of the file `csvPath` to `target` on a pseudo-terminal, its progress line
// on row 1; `setup` runs in the shell first.
PtyOptions jobOnATerminal(const std::string& csvPath, const std::string& target,
                          const std::string& setup = "") {
  PtyOptions options = programOptions({});
  options.argv = {"/bin/sh", "-c",    setup + "exec \"$0\" --from \"$1\" -o \"$2\" 2>&1",
                  kProgram,  csvPath, target};
  return options;
}

// Waits, ten seconds at most, until no renderer writes `path`.
void waitForRenderersToEnd(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!renderersWriting(path).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// One job of several inserts: the set-up codes once, then each insert.
std::string streamOf(const std::vector<InsertStream>& inserts) {
  std::string bytes(inserts.front().setup());
  for (const InsertStream& insert : inserts) bytes += insert.bytes.substr(insert.setupLength);
  return bytes;
}

TEST_F(CommandLineTest, OneInsertMakesItsPdfWithoutATerminal) {
  const CapturedRun r =
      run({"--title", "Summer Mix", "--line", "Side A", "-o", dir.path("card.pdf")});
  ASSERT_TRUE(exited(r, 0));
  EXPECT_EQ(r.err, "cdinsert: the insert is in " + dir.path("card.pdf") +
                       "; print it at actual size (100 %), not \"fit to page\"\n");
  EXPECT_EQ(r.out, "");
  const CapturedRun info =
      runWithoutTerminal({"/usr/bin/qpdf", "--show-npages", dir.path("card.pdf")});
  ASSERT_TRUE(exited(info, 0));
  EXPECT_EQ(info.out, "1\n");
}

TEST_F(CommandLineTest, ACsvFileIsOneJobWithAPagePerRecord) {
  const std::string csv = write("mixes.csv",
                                "title,line1,line2\r\n"
                                "Summer Mix,Side A,Side B\r\n"
                                "\"Road, Trip\",Caf\xc3\xa9\r\n"
                                "Winter,,\r\n");
  ASSERT_TRUE(exited(run({"--from", csv, "-o", dir.path("all.pdf")}), 0));
  const CapturedRun info =
      runWithoutTerminal({"/usr/bin/qpdf", "--show-npages", dir.path("all.pdf")});
  EXPECT_EQ(info.out, "3\n");

  const CapturedRun png = run({"--from", csv, "-o", dir.path("page.png")});
  ASSERT_TRUE(exited(png, 0));
  EXPECT_EQ(png.err, "cdinsert: the 3 inserts are in " + dir.path("page.png") + " to " +
                         dir.path("page-3.png") +
                         "; print them at actual size (100 %), not \"fit to page\"\n");
  for (const char* page : {"page.png", "page-2.png", "page-3.png"})
    EXPECT_TRUE(std::filesystem::exists(dir.path(page))) << page;
  EXPECT_FALSE(std::filesystem::exists(dir.path("page-4.png")));

  const CapturedRun raw = runShell("f=$1; shift; exec \"$0\" \"$@\" < \"$f\"",
                                   {csv, "--draft", "--from", "-", "-o", "-"});
  ASSERT_TRUE(exited(raw, 0));
  const std::string expected =
      streamOf({expectedInsert("n", "Summer Mix", {"Side A", "Side B"}),
                expectedInsert("n", "Road, Trip", {"Caf\x82"}), expectedInsert("n", "Winter", {})});
  EXPECT_TRUE(sameBytes(expected, raw.out));
}

TEST_F(CommandLineTest, ThePrinterOptionsChooseThePort) {
  const std::vector<std::string> elsewhere = {"CDINSERT_PRINTER=unix:" + dir.path("no-socket")};
  const std::string expected = expectedInsert("y", "T", {"L"}).bytes;
  ASSERT_TRUE(
      exited(run({"--title", "T", "--line", "L", "-o", dir.path("raw.txt")}, elsewhere), 0));
  EXPECT_TRUE(sameBytes(expected, readFile(dir.path("raw.txt"))));
  ASSERT_TRUE(exited(
      run({"--title", "T", "--line", "L", "--printer", "file:" + dir.path("p.prn")}, elsewhere),
      0));
  EXPECT_TRUE(sameBytes(expected, readFile(dir.path("p.prn"))));
  ASSERT_TRUE(exited(
      run({"--title", "T", "--line", "L"}, {"CDINSERT_PRINTER=file:" + dir.path("env.prn")}), 0));
  EXPECT_TRUE(sameBytes(expected, readFile(dir.path("env.prn"))));
}

// Bad input: a message naming the record and the field, status 2, and
// nothing printed: the output file is never made.
struct BadInputCase {
  const char* name;
  std::vector<std::string> args;  // "CSV" stands for the file below
  std::string csv;
  std::string err;  // the whole of standard error, "CSV:" begins with the file's path
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
  *out << c.name;
}

class BadInput : public CommandLineTest, public testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, IsNamedAndNothingIsPrinted) {
  const BadInputCase& c = GetParam();
  const std::string csv = write("in.csv", c.csv);
  std::vector<std::string> args = c.args;
  for (std::string& arg : args)
    if (arg == "CSV") arg = csv;
  if (std::find(args.begin(), args.end(), "--printer") == args.end())
    args.insert(args.end(), {"-o", dir.path("out.pdf")});
  const CapturedRun r = run(args);
  ASSERT_TRUE(exited(r, kInvalid));
  std::string err = c.err;
  for (std::size_t at; (at = err.find("CSV:")) != std::string::npos;) err.replace(at, 3, csv);
  EXPECT_EQ(r.err, err);
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.pdf")));
}

const std::string kNothing = "cdinsert: nothing printed\n";
const std::string kUsageLines =
    "usage: cdinsert [--help | --version | --printers]\n"
    "       cdinsert [--draft] --title TEXT [--line TEXT]... [--printer SPEC|-o FILE]\n"
    "       cdinsert [--draft] --from FILE.csv [--encoding NAME] [--printer SPEC|-o FILE]\n"
    "       cdinsert [--draft] --tracks FILE|FOLDER... [--times] [--title TEXT]\n"
    "                [--encoding NAME] [--printer SPEC|-o FILE]\n"
    "       (--preview in place of --printer or -o: the card as text, not printed;\n"
    "       --front with any of them: each insert's front card too)\n"
    "Try 'cdinsert --help'.\n";

// --title t and `count` times --line `line`.
std::vector<std::string> linesOf(int count, const std::string& line) {
  std::vector<std::string> args = {"--title", "t"};
  for (int k = 1; k <= count; ++k) args.insert(args.end(), {"--line", line});
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadInput,
    testing::Values(
        BadInputCase{"TitleTooLong",
                     {"--title", std::string(43, 'x') + "\xc3\xa9\xc3\xa9"},
                     "",
                     "cdinsert: --title: 45 bytes in code page 437, 44 at most\n" + kNothing},
        BadInputCase{"LineTooLong",
                     {"--title", "t", "--line", std::string(45, 'l')},
                     "",
                     "cdinsert: --line 1: 45 bytes in code page 437, 44 at most\n" + kNothing},
        BadInputCase{"FiftyNinthLine", linesOf(59, "x"), "",
                     "cdinsert: --line 59: an insert has at most 58 lines\n" + kNothing},
        // Each line of 27 bytes takes two rows, which never split.
        BadInputCase{"MoreRowsThanTwoColumnsHold", linesOf(30, std::string(27, 'w')), "",
                     "cdinsert: 62 rows for 30 lines; a card holds 58\n" + kNothing},
        BadInputCase{"LackingCharacter",
                     {"--title", "Mix \xe6\x97\xa5"},
                     "",
                     "cdinsert: --title: character 5 '\xe6\x97\xa5' (U+65E5) is not in code page "
                     "437 and has no nearest form\n" +
                         kNothing},
        BadInputCase{
            "ControlCharacter",
            {"--title", "t", "--line", "a\x1b[2J"},
            "",
            "cdinsert: --line 1: character 2 (U+001B) is a control character\n" + kNothing},
        BadInputCase{"InvalidUtf8",
                     {"--title", "caf\xe9"},
                     "",
                     "cdinsert: --title: invalid UTF-8 at byte 4\n" + kNothing},
        BadInputCase{"BadRecordsAmongGoodOnes",
                     {"--from", "CSV"},
                     "title,line1,line2\ngood,a\n\xe6\x97\xa5,b\nok,\"x\ty\"\n",
                     "cdinsert: CSV: record 2 (line 3), title: character 1 '\xe6\x97\xa5' (U+65E5) "
                     "is not in code page 437 and has no nearest form\n"
                     "cdinsert: CSV: record 3 (line 4), line1: character 2 (U+0009) is a control "
                     "character\n" +
                         kNothing},
        BadInputCase{"SixtiethColumn",
                     {"--from", "CSV"},
                     "a" + std::string(58, ',') + ",d\n",
                     "cdinsert: CSV: record 1 (line 1), column 60: an insert has at most 58 "
                     "lines\n" +
                         kNothing},
        // Column 60 is empty: the one at fault is the 62nd.
        BadInputCase{"FarColumn",
                     {"--from", "CSV"},
                     "a" + std::string(61, ',') + "f\n",
                     "cdinsert: CSV: record 1 (line 1), column 62: an insert has at most 58 "
                     "lines\n" +
                         kNothing},
        BadInputCase{
            "MalformedCsv",
            {"--from", "CSV"},
            "fine\n\"never closed\n",
            "cdinsert: CSV: record 2 (line 2), title: a quoted field is never closed\n" + kNothing},
        BadInputCase{"QuoteInsideAField",
                     {"--from", "CSV"},
                     "Title,Line1\nfine,ok\nMix,Side \"A\"\n",
                     "cdinsert: CSV: record 2 (line 3), line1: a quote inside an unquoted field "
                     "(put the field in quotes, quotes doubled)\n" +
                         kNothing},
        BadInputCase{"Semicolons",
                     {"--from", "CSV"},
                     "Title;Line1;Line2\r\nSummer Mix;Side A;Side B\r\n",
                     "cdinsert: CSV: its fields are separated by semicolons, not commas; save the "
                     "file as CSV with commas\n" +
                         kNothing},
        BadInputCase{"Tabs",
                     {"--from", "CSV"},
                     "Summer Mix\tSide A\n",
                     "cdinsert: CSV: its fields are separated by tabs, not commas; save the file "
                     "as CSV with commas\n" +
                         kNothing},
        BadInputCase{"NeitherUtf8NorWindows1252Csv",
                     {"--from", "CSV"},
                     "Caf\xe9\x81,Side A\n",
                     "cdinsert: CSV: neither UTF-8 (byte 4) nor Windows-1252 (byte 5); give its "
                     "encoding with --encoding NAME\n" +
                         kNothing},
        BadInputCase{"TracksWithFrom",
                     {"--tracks", "a.cue", "--from", "CSV"},
                     "",
                     "cdinsert: --tracks cannot be used with --from or --line\n" + kUsageLines},
        BadInputCase{"TracksWithLine",
                     {"--tracks", "a.cue", "--line", "x"},
                     "",
                     "cdinsert: --tracks cannot be used with --from or --line\n" + kUsageLines},
        BadInputCase{
            "MissingFile",
            {"--from", "/nonexistent/x.csv"},
            "",
            "cdinsert: cannot read /nonexistent/x.csv: No such file or directory\n" + kNothing},
        BadInputCase{"LineWithoutTitle",
                     {"--line", "x"},
                     "",
                     "cdinsert: --line needs --title\n" + kUsageLines},
        BadInputCase{"OperandAfterTheOptionsEnd",
                     {"--title", "t", "--", "--draft"},
                     "",
                     "cdinsert: unexpected argument '--draft'\n" + kUsageLines},
        BadInputCase{"FrontTitleTooLong",
                     {"--title", "t", "--front", "--front-title", std::string(57, 'f')},
                     "",
                     "cdinsert: --front-title: 57 bytes in code page 437, 56 at most\n" + kNothing},
        // Checked once, not once a record.
        BadInputCase{"FrontPerformerLackingACharacter",
                     {"--from", "CSV", "--front", "--front-performer", "\xe2\x98\x83"},
                     "a\nb\nc\n",
                     "cdinsert: --front-performer: character 1 '\xe2\x98\x83' (U+2603) is not in "
                     "code page 437 and has no nearest form\n" +
                         kNothing},
        BadInputCase{"FrontTextWithoutFront",
                     {"--title", "t", "--front-performer", "p"},
                     "",
                     "cdinsert: --front-performer needs --front\n" + kUsageLines},
        BadInputCase{"UnknownPrinter",
                     {"--title", "t", "--printer", "smb:x"},
                     "",
                     "cdinsert: --printer 'smb:x' is not understood; use a device path "
                     "(the default: /dev/usb/lp0), file:PATH, unix:PATH, pdf:PATH, png:PATH, "
                     "cups:QUEUE or print:QUEUE\n"},
        BadInputCase{"PictureWithoutAFile",
                     {"--title", "t", "--printer", "pdf:-"},
                     "",
                     "cdinsert: --printer 'pdf:-': the virtual printer writes a file; name one\n"}),
    CaseName());

// The card filled from the command line: 29 lines in large type from the
// options, and a list with a line of normal width, which puts every body
// row at normal width, from a CSV record of 30 fields.
TEST_F(CommandLineTest, TwentyNineLinesInLargeTypeOrAllAtNormalWidth) {
  std::vector<std::string> large, list;
  std::vector<std::string> args = {"--draft", "--title", "Twenty-nine"};
  std::string csv = "Title";
  for (int k = 1; k <= 29; ++k) {
    large.push_back("Line " + std::to_string(k));
    args.insert(args.end(), {"--line", large.back()});
    csv += ",Line" + std::to_string(k);
  }
  csv += "\r\nA List";
  for (int k = 1; k <= 29; ++k) {
    list.push_back(k == 29 ? "" : k == 3 ? std::string(44, 'n') : "Item " + std::to_string(k));
    csv += "," + list.back();
  }
  args.insert(args.end(), {"-o", "-"});
  const CapturedRun options = run(args);
  ASSERT_TRUE(exited(options, 0));
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Twenty-nine", large).bytes, options.out));
  const CapturedRun records = run({"--from", write("list.csv", csv + "\r\n"), "-o", "-"});
  ASSERT_TRUE(exited(records, 0));
  EXPECT_TRUE(sameBytes(expectedInsert("y", "A List", list).bytes, records.out));
}

// A cue sheet as Exact Audio Copy writes one: CRLF, REM lines, CATALOG,
// FLAGS, ISRC, PREGAP, INDEX 00, a FILE per track.
const std::string kRippedCue =
    "REM GENRE Alternative\r\nREM DATE 1988\r\nREM COMMENT \"ExactAudioCopy v1.6\"\r\n"
    "CATALOG 0652637080324\r\nPERFORMER \"Pixies\"\r\nTITLE \"Surfer Rosa\"\r\n"
    "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Bone Machine\"\r\n"
    "    PERFORMER \"Pixies\"\r\n    FLAGS DCP\r\n    ISRC GBAFL8800001\r\n"
    "    INDEX 01 00:00:00\r\nFILE \"02.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n"
    "    TITLE \"Where Is My Mind?\"\r\n    PREGAP 00:00:32\r\n    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:00:40\r\nFILE \"03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n"
    "    TITLE \"I'm Amazed (Recorded Live at the Town and Country Club, 1988)\"\r\n"
    "    INDEX 01 00:00:00\r\n";
const std::vector<std::string> kRippedLines = {"01 Bone Machine", "02 Where Is My Mind?",
                                               "03 I'm Amazed (Recorded Live at the Town and",
                                               "   Country Club, 1988)"};

TEST_F(CommandLineTest, ATrackListPrintsAsItsCard) {
  const std::string cue = write("Surfer Rosa.cue", kRippedCue);
  const CapturedRun r = run({"--tracks", cue, "-o", "-"});
  ASSERT_TRUE(exited(r, 0));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Pixies - Surfer Rosa", kRippedLines).bytes, r.out));

  const CapturedRun titled = run({"--draft", "--title=Pixies", "--tracks", cue, "-o", "-"});
  ASSERT_TRUE(exited(titled, 0));
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Pixies", kRippedLines).bytes, titled.out));

  const std::string m3u = write("road.m3u8",
                                "\xEF\xBB\xBF#EXTM3U\n#EXTINF:200,Debaser\nmusic/debaser.flac\n"
                                "music/Gigantic.flac\n");
  const CapturedRun playlist = run({"--tracks", m3u, "-o", "-"});
  ASSERT_TRUE(exited(playlist, 0));
  EXPECT_TRUE(
      sameBytes(expectedInsert("y", "road", {"01 Debaser", "02 Gigantic"}).bytes, playlist.out));
}

// --front: each insert's front card on the page after its tray card, in
// the same job; the pair is one insert.
TEST_F(CommandLineTest, EachInsertsFrontCardFollowsItsTrayCard) {
  const std::string csv =
      write("three.csv", "Doolittle,Debaser\n" + std::string(40, 'L') + "\nCaf\xc3\xa9,a,b\n");
  const CapturedRun raw = run({"--from", csv, "--front", "--front-performer=Pixies", "-o", "-"});
  ASSERT_TRUE(exited(raw, 0));
  const InsertStream first = expectedInsert("y", "Doolittle", {"Debaser"});
  std::string expected = std::string(first.setup()) + first.bytes.substr(first.setupLength) +
                         expectedFrontCard("Doolittle", "Pixies");
  const InsertStream second = expectedInsert("y", std::string(40, 'L'), {});
  expected +=
      second.bytes.substr(second.setupLength) + expectedFrontCard(std::string(40, 'L'), "Pixies");
  const InsertStream third = expectedInsert("y", "Caf\x82", {"a", "b"});
  expected += third.bytes.substr(third.setupLength) + expectedFrontCard("Caf\x82", "Pixies");
  EXPECT_TRUE(sameBytes(expected, raw.out));

  ASSERT_TRUE(exited(run({"--from", csv, "--front", "-o", dir.path("pairs.pdf")}), 0));
  const CapturedRun info =
      runWithoutTerminal({"/usr/bin/qpdf", "--show-npages", dir.path("pairs.pdf")});
  EXPECT_EQ(info.out, "6\n");

  const std::string cue = write("Surfer Rosa.cue", kRippedCue);
  const CapturedRun tracks = run({"--tracks", cue, "--front", "-o", "-"});
  ASSERT_TRUE(exited(tracks, 0));
  EXPECT_EQ(tracks.err, "");
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Pixies - Surfer Rosa", kRippedLines).bytes +
                            expectedFrontCard("Surfer Rosa", "Pixies"),
                        tracks.out));
  const CapturedRun given = run({"--draft", "--tracks", cue, "--front", "--front-title",
                                 "Surfer Rosa (1988)", "--front-performer", "", "-o", "-"});
  ASSERT_TRUE(exited(given, 0));
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Pixies - Surfer Rosa", kRippedLines).bytes +
                            expectedFrontCard("Surfer Rosa (1988)", ""),
                        given.out));
}

// A sheet of the program's output with a card on it: its frame measured
// as the renderer's own tests measure it, along a row two and a half inches
// down the sheet (blank in a card of a few lines) and down a column a tenth
// of an inch inside the right bar (the blank column after a line of 44
// bytes on the tray card).
class CardSheet : public SheetMeasure {
 public:
  CardSheet(PngImage image, double dpi) : SheetMeasure(std::move(image), dpi) {
    bars = barsAlongRow(pixels(2.5));
    if (bars.size() == 2) rules = rulesDownColumn(bars[1] - pixels(0.1));
  }

  bool isTrayCard() const {
    return bars.size() == 2 && rules.size() == 4 &&
           std::abs(millimetres(bars[1] - bars[0]) - 116.84) < 0.05 &&
           std::abs(millimetres(rules[3] - rules[0]) - 150.28) < 0.05;
  }
  bool isFrontCard() const {
    return bars.size() == 2 && rules.size() == 2 &&
           std::abs(millimetres(bars[1] - bars[0]) - 120.65) < 0.05 &&
           std::abs(millimetres(rules[1] - rules[0]) - 120.65) < 0.05;
  }
  // The front card's bars run unbroken from its top line to its bottom one.
  bool barsUnbroken() const {
    return darkAlongColumn(bars[0], rules[0], rules[1]) &&
           darkAlongColumn(bars[1], rules[0], rules[1]);
  }
  // How far the ink of the front card's row k (1 to 37) stands from the
  // frame's middle: the rows are 1/8 inch apart, row k's dots from 4.5/72
  // inch above the top line's rule.
  double offsetOfRow(int k) const {
    const double top = rules[0] + pixels(k / 8.0 - 4.5 / 72);
    const auto [first, last] = inkSpan(bars[0] + pixels(0.05), top - pixels(2.0 / 72),
                                       bars[1] - pixels(0.05), top + pixels(1.0 / 8));
    return (first + last + 1) / 2.0 - (bars[0] + bars[1]) / 2;
  }

  std::vector<double> bars, rules;
};

// A tray card of two columns on a sheet of the program's output: its rules
// down the space between the columns (elite cells 27 and 28 of the text,
// which starts 1/10 inch in), its bars across the blank row above the
// bottom fold, and the ink of its first body row.
class TwoColumnSheet : public SheetMeasure {
 public:
  TwoColumnSheet(PngImage image, double dpi) : SheetMeasure(std::move(image), dpi) {
    rules = rulesDownColumn(pixels(0.25 + 0.1 + 27 * kElite));
    if (rules.size() == 4) edges = barsAlongRow(rules[2] - pixels(1.0 / 8));
  }

  // No ink between a bar and the text beside it over every body row.
  bool clearBesideTheBars() const {
    const int top = static_cast<int>(bodyRowTop(1)), bottom = static_cast<int>(bodyRowTop(30));
    const double clear = pixels(0.4 / 72) + 1;  // half a stroke and a pixel
    const double cellEdge = pixels(0.05) - 1;   // from a bar's centre to the text, less a pixel
    return !image_.anyDark(static_cast<int>(edges[0] + clear), top,
                           static_cast<int>(edges[0] + cellEdge), bottom) &&
           !image_.anyDark(static_cast<int>(edges[1] - cellEdge), top,
                           static_cast<int>(edges[1] - clear) + 1, bottom);
  }

  // The ink across the middle of body row 1 from elite cell `first` of the
  // text (0 the left column's first, 28 the right's) to 26 cells on, in pixels.
  double blocksSpan(int first) const {
    const int y = static_cast<int>(bodyRowTop(1) + pixels(4.5 / 72));
    return image_.ink(static_cast<int>(cellLeft(first)) - 4, y,
                      static_cast<int>(cellLeft(first + 26)) + 4, y + 1);
  }

  std::vector<double> rules;  // top cut, top fold, bottom fold, bottom cut
  std::vector<double> edges;  // left, right

 private:
  static constexpr double kElite = 1.0 / 12;
  // The top of body row k's print line: 1/8 inch below the top fold's line, then k sixths.
  double bodyRowTop(int k) const { return rules[1] - pixels(4.5 / 72 - 1.0 / 8 - k / 6.0); }
  double cellLeft(int i) const { return edges[0] + pixels(0.05 + i * kElite); }
};

// A track list longer than a column, and the most cover lines a card
// holds: two columns of elite type, from a cue sheet, the options and a CSV
// record alike.
TEST_F(CommandLineTest, ALongListPrintsInTwoColumns) {
  std::string cue = "PERFORMER \"Pixies\"\nTITLE \"Trompe le Monde\"\nFILE \"d.wav\" WAVE\n";
  const std::vector<std::string> tracks = fortyTrackLines();
  for (std::size_t i = 0; i < tracks.size(); ++i)
    cue += "  TRACK " + tracks[i].substr(0, 2) + " AUDIO\n    TITLE \"" + tracks[i].substr(3) +
           "\"\n    INDEX 01 00:00:00\n";
  const CapturedRun forty = run({"--tracks", write("trompe.cue", cue), "-o", "-"});
  ASSERT_TRUE(exited(forty, 0));
  EXPECT_TRUE(sameBytes(expectedTwoColumnInsert("y", "Pixies - Trompe le Monde", fortyTracksLeft(),
                                                fortyTracksRight())
                            .bytes,
                        forty.out));

  const std::vector<std::string> lines = fiftyEightLines();
  const std::vector<std::string> left(lines.begin(), lines.begin() + 29),
      right(lines.begin() + 29, lines.end());
  std::vector<std::string> args = {"--draft", "--title", "Fifty-eight"};
  std::string csv = "Fifty-eight";
  for (const std::string& line : lines) {
    args.insert(args.end(), {"--line", line});
    csv += ",\"" + line + "\"";
  }
  args.insert(args.end(), {"-o", "-"});
  const CapturedRun options = run(args);
  ASSERT_TRUE(exited(options, 0));
  const std::string expected = expectedTwoColumnInsert("n", "Fifty-eight", left, right).bytes;
  EXPECT_TRUE(sameBytes(expected, options.out));
  const CapturedRun record = run({"--draft", "--from", write("58.csv", csv + "\n"), "-o", "-"});
  ASSERT_TRUE(exited(record, 0));
  EXPECT_TRUE(sameBytes(expected, record.out));
}

// The preview draws each elite row as its 54 characters between the bars.
TEST_F(CommandLineTest, APreviewDrawsTwoColumnsAsTheyStand) {
  std::vector<std::string> args = {"--title", "Fifty-eight", "--preview"};
  for (const std::string& line : fiftyEightLines()) args.insert(args.end(), {"--line", line});
  const CapturedRun r = run(args);
  ASSERT_TRUE(exited(r, 0));
  const std::vector<std::string> lines = fiftyEightLines();
  const auto padded = [](std::string text) {
    text.resize(26, ' ');
    return text;
  };
  std::string body;
  for (std::size_t k = 0; k < 29; ++k)
    body += "\u2502" + padded(lines[k]) + "  " + padded(lines[k + 29]) + "\u2502\n";
  const std::string blank = "\u2502" + std::string(45, ' ') + "\u2502\n";
  const std::size_t at = r.out.find(blank + body + blank);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_TRUE(r.out.starts_with("\u250c")) << "the frame as on any card";
  EXPECT_NE(r.out.find("\u2502F i f t y - e i g h t "), std::string::npos) << "the title too";
}

// The card of two columns through the real program, measured: the frame
// keeps its size, no ink between the bars and the elite text, and a line
// of 26 full blocks spans 26/12 inch, to PDF (drawn at 600 dpi) and PNG.
TEST_F(CommandLineTest, TwoColumnsKeepTheFrameAtTrueScale) {
  const std::string blocks(26, '\xdb'), blocksUtf8 = [] {
    std::string text;
    for (int i = 0; i < 26; ++i) text += "\u2588";
    return text;
  }();
  std::vector<std::string> args = {"--title", "Elite", "--line", blocksUtf8};
  for (int k = 2; k <= 29; ++k) args.insert(args.end(), {"--line", "Left " + std::to_string(k)});
  args.insert(args.end(), {"--line", blocksUtf8, "--line", "Right"});
  const std::vector<std::string> toPdf = [&] {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"-o", dir.path("two.pdf")});
    return a;
  }();
  args.insert(args.end(), {"--draft", "-o", dir.path("two.png")});
  ASSERT_TRUE(exited(run(toPdf), 0));
  ASSERT_TRUE(exited(run(args), 0));
  for (const bool pdf : {true, false}) {
    SCOPED_TRACE(pdf ? "PDF" : "PNG");
    const TwoColumnSheet sheet(
        pdf ? pdfPageAt600Dpi(dir.path("two.pdf"), 1, dir.path("")) : PngImage(dir.path("two.png")),
        pdf ? 600 : 300);
    ASSERT_EQ(sheet.rules.size(), 4u);
    ASSERT_EQ(sheet.edges.size(), 2u);
    EXPECT_NEAR(sheet.millimetres(sheet.edges[1] - sheet.edges[0]), 116.84, 0.05);
    EXPECT_NEAR(sheet.millimetres(sheet.rules[3] - sheet.rules[0]), 150.28, 0.05);
    EXPECT_TRUE(sheet.clearBesideTheBars());
    EXPECT_NEAR(sheet.millimetres(sheet.blocksSpan(0)), 26 * 25.4 / 12, 0.05) << "left column";
    EXPECT_NEAR(sheet.millimetres(sheet.blocksSpan(28)), 26 * 25.4 / 12, 0.05) << "right column";
  }
}

// A tray card and its front card through the real program: two sheets, the
// front card 4.75 inches square with its bars unbroken and its texts
// centred within an elite cell, to PDF (drawn at 600 dpi) and PNG.
TEST_F(CommandLineTest, APairIsTwoSheetsAtTrueScale) {
  const std::string cue = write("Surfer Rosa.cue", kRippedCue);
  ASSERT_TRUE(exited(run({"--tracks", cue, "--front", "-o", dir.path("pair.pdf")}), 0));
  ASSERT_TRUE(exited(run({"--draft", "--tracks", cue, "--front", "-o", dir.path("pair.png")}), 0));
  EXPECT_FALSE(std::filesystem::exists(dir.path("pair-3.png")));
  const std::vector<std::pair<CardSheet, CardSheet>> pairs = {
      {CardSheet(pdfPageAt600Dpi(dir.path("pair.pdf"), 1, dir.path("")), 600),
       CardSheet(pdfPageAt600Dpi(dir.path("pair.pdf"), 2, dir.path("")), 600)},
      {CardSheet(PngImage(dir.path("pair.png")), 300),
       CardSheet(PngImage(dir.path("pair-2.png")), 300)},
  };
  for (const auto& [tray, front] : pairs) {
    EXPECT_TRUE(tray.isTrayCard());
    ASSERT_TRUE(front.isFrontCard());
    EXPECT_TRUE(front.barsUnbroken());
    const double cell = front.pixels(1.0 / 12);
    EXPECT_LT(std::abs(front.offsetOfRow(18)), cell) << "the title";
    EXPECT_LT(std::abs(front.offsetOfRow(20)), cell) << "the performer";
  }
}

// The preview draws the front card below its tray card, as a sheet of its own.
TEST_F(CommandLineTest, APreviewDrawsTheFrontCardBelowItsTrayCard) {
  const CapturedRun r = run({"--tracks", write("Surfer Rosa.cue", kRippedCue), "--front",
                             "--front-performer", "Pixies!", "--preview"});
  ASSERT_TRUE(exited(r, 0));
  std::string rule;
  for (int i = 0; i < 56; ++i) rule += "\u2500";
  const auto row = [](int left, const std::string& text, int right) {
    return "\u2502" + std::string(left, ' ') + text + std::string(right, ' ') + "\u2502\n";
  };
  std::string front = "\u250c" + rule + "\u2510 - cut here\n";
  for (int k = 1; k <= 37; ++k) {
    if (k == 18)
      front += row(17, "S u r f e r   R o s a ", 17);  // large type, 22 cells
    else if (k == 20)
      front += row(24, "Pixies!", 25);
    else
      front += row(56, "", 0);
  }
  front += "\u2514" + rule + "\u2518 - cut here\n";
  ASSERT_GT(r.out.size(), front.size());
  EXPECT_TRUE(r.out.starts_with("\u250c")) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - front.size() - 1), "\n" + front);
  EXPECT_NE(r.out.find("\u2502P i x i e s   -   S u r f e r   R o s a "), std::string::npos);
}

TEST_F(CommandLineTest, ThreeRecordsWithFrontCardsAreSixSheetsInOrder) {
  const std::string csv = write("three.csv", "Doolittle,Debaser\nBossanova\nTrompe,a,b\n");
  const CapturedRun r = run({"--from", csv, "--front", "-o", dir.path("page.png")});
  ASSERT_TRUE(exited(r, 0));
  EXPECT_EQ(r.err, "cdinsert: the 3 inserts are in " + dir.path("page.png") + " to " +
                       dir.path("page-6.png") +
                       "; print them at actual size (100 %), not \"fit to page\"\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path("page-7.png")));
  for (int page = 1; page <= 6; ++page) {
    const std::string name = page == 1 ? "page.png" : "page-" + std::to_string(page) + ".png";
    const CardSheet sheet(PngImage(dir.path(name)), 300);
    EXPECT_TRUE(page % 2 == 1 ? sheet.isTrayCard() : sheet.isFrontCard()) << name;
  }
}

// A row of `text` ending in `time` at normal width.
std::string timed(const std::string& text, const std::string& time) {
  return text + std::string(44 - text.size() - time.size(), ' ') + time;
}

std::string rip(const std::string& relative) {
  return std::string(CDINSERT_RIPS) + "/" + relative;
}

// Rips as a CD owner has them: a folder of two discs in its tags, and an
// image holding its cue sheet with a cue sheet beside its audio, two discs
// given one after the other; each track's time at its row's end.
TEST_F(CommandLineTest, RipsPrintAsOneCardWithTheirTimes) {
  const CapturedRun set = run({"--tracks", rip("set"), "--times", "-o", "-"});
  ASSERT_TRUE(exited(set, 0));
  EXPECT_EQ(set.err, "");
  EXPECT_TRUE(sameBytes(
      expectedInsert(
          "y", "Fleetwood Mac - Rumours (Live)",
          {"Disc 1", timed("01 Second Hand News", "0:01"), timed("02 Caf\x82 Dreams", "0:01"),
           timed("03 Don't Stop", "0:01"), "Disc 2", timed("01 Go Your Own Way", "0:01"),
           timed("02 Christine McVie - Songbird", "0:01"), timed("03 The Chain", "0:01")})
          .bytes,
      set.out));

  const CapturedRun pair = run({"--tracks", rip("image.flac"), "--tracks", rip("beside/disc.cue"),
                                "--times", "--title", "Surfer Rosa", "-o", "-"});
  ASSERT_TRUE(exited(pair, 0));
  EXPECT_TRUE(sameBytes(
      expectedInsert("y", "Surfer Rosa",
                     {"Disc 1", timed("01 Bone Machine", "0:01"), timed("02 Break My Body", "0:00"),
                      timed("03 Something Against You", "0:00"), "Disc 2", timed("01", "0:00"),
                      timed("02", "0:01"), "03"})
          .bytes,
      pair.out));

  const CapturedRun image = run({"--tracks", rip("plain.flac"), "-o", dir.path("out.pdf")});
  ASSERT_TRUE(exited(image, kInvalid));
  EXPECT_EQ(image.err, "cdinsert: " + rip("plain.flac") +
                           ": no cue sheet in it (a CUESHEET tag); give its folder (" +
                           std::string(CDINSERT_RIPS) + ") to list the folder's files\n" +
                           kNothing);
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.pdf")));
}

// A track list that cannot be printed: named, and not a word from libcue's
// own parser on the user's terminal.
TEST_F(CommandLineTest, ATrackListRefusedIsNamedAndNothingIsPrinted) {
  struct Case {
    const char* file;
    std::string text;
    std::string problem;
  };
  std::string tooMany = "TITLE \"Long\"\nFILE \"d.wav\" WAVE\n";
  for (int i = 1; i <= 59; ++i)
    tooMany += "  TRACK " + std::string(i < 10 ? "0" : "") + std::to_string(i) +
               " AUDIO\n    INDEX 01 00:00:00\n";
  const Case cases[] = {
      {"garbage.cue", "garbage \x01\x02 {not a cue}\nTRACK x\n",
       "libcue cannot read it as a cue sheet"},
      {"neither.cue", "TITLE \"Caf\xe9\x81\"\n",
       "neither UTF-8 (byte 11) nor Windows-1252 (byte 12); give its encoding with --encoding "
       "NAME"},
      {"fifty-nine.cue", tooMany, "59 tracks; a card holds 58 at most"},
      {"empty.m3u", "#EXTM3U\n", "no entry in it"},
      {"performer.cue", "PERFORMER \"" + std::string(57, 'P') + "\"\n" + tooMany.substr(13, 57),
       "the performer '" + std::string(57, 'P') +
           "': 57 bytes in code page 437, 56 at most; give one with --front-performer"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.file, c.text);
    const CapturedRun r = run({"--tracks", path, "--front", "-o", dir.path("out.pdf")});
    ASSERT_TRUE(exited(r, kInvalid)) << c.file;
    EXPECT_EQ(r.err, "cdinsert: " + path + ": " + c.problem + "\n" + kNothing);
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.pdf")));
  }
}

// Rips as rippers, players and spreadsheets write them: each row as its
// author meant it, and a file read as Windows-1252 said so on one line.
TEST_F(CommandLineTest, TrackListsAndCsvAreReadAsTheirAuthorsWroteThem) {
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> extra;  // options after the file's
    std::string title;               // the insert's, in code page 437
    std::vector<std::string> lines;
    std::string err;  // with PATH for the file's path
  };
  const Case cases[] = {
      {"cr.m3u",
       "/m/One.mp3\r/m/Two.mp3\r/m/Three.mp3\r",
       {},
       "cr",
       {"01 One", "02 Two", "03 Three"},
       ""},
      {"values.cue",
       "PERFORMER Band Name\nTITLE \"He said \"hi\"\"\nFILE \"a.wav\" WAVE\n  TRACK 13 AUDIO\n"
       "    TITLE \"Say \\\"Hi\\\"\"\n    INDEX 01 00:00:00\n  TRACK 14 AUDIO\n"
       "    PERFORMER \"Guest Star\"\n    TITLE \"Duet\"\n    INDEX 01 01:00:00",
       {},
       "Band Name - He said \"hi\"",
       {"13 Say \"Hi\"", "14 Guest Star - Duet"},
       ""},
      {"w1252.m3u",
       "#EXTINF:1,Caf\xe9\r\nx.mp3\r\n",
       {},
       "w1252",
       {"01 Caf\x82"},
       "cdinsert: PATH: not UTF-8 (byte 14), read as Windows-1252; give --encoding NAME if it is "
       "another\n"},
      {"cp850.m3u", "Caf\x82.mp3\n", {"--encoding", "CP850"}, "cp850", {"01 Caf\x82"}, ""},
      {"players.m3u",
       "#EXTM3U\n#EXTINF:-1 tvg-name=\"A, B\",Radio\nhttp://r.example/live?id=1\n"
       "file:///m/04%20Don%27t%20Stop.flac\n01 - Second Hand News.mp3\n",
       {},
       "players",
       {"01 Radio", "02 Don't Stop", "03 Second Hand News"},
       ""},
      {"header.csv", "TITLE,line2,Line1\rMix,b,a\r", {}, "Mix", {"a", "b"}, ""},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.file, c.text);
    std::vector<std::string> args = {std::string(c.file).ends_with(".csv") ? "--from" : "--tracks",
                                     path, "-o", "-"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CapturedRun r = run(args);
    ASSERT_TRUE(exited(r, 0)) << c.file << r.err;
    std::string err = c.err;
    if (const std::size_t at = err.find("PATH"); at != std::string::npos) err.replace(at, 4, path);
    EXPECT_EQ(r.err, err) << c.file;
    EXPECT_TRUE(sameBytes(expectedInsert("y", c.title, c.lines).bytes, r.out)) << c.file;
  }
}

// The largest inputs are refused before they are held: a million TRACK
// lines under a memory limit a tenth of what libcue alone once took, and a
// playlist far past the card.
TEST_F(CommandLineTest, AHugeTrackListIsRefusedWithinAMemoryLimit) {
#ifdef CDINSERT_LEAK_CHECKED
  GTEST_SKIP() << "AddressSanitizer's shadow memory needs more than the limit";
#endif
  std::string cue = "FILE \"d.wav\" WAVE\n", m3u;
  for (int i = 0; i < 1000000; ++i) {
    cue += "TRACK 01 AUDIO\n";
    m3u += "a\n";
  }
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {write("million.cue", cue), "1000000 TRACK lines; a CD holds 99"},
      {write("million.m3u", m3u), "1000000 tracks; a card holds 58 at most"},
  };
  for (const auto& c : cases) {
    const CapturedRun r = runShell("ulimit -c 0; ulimit -v 400000; exec \"$0\" \"$@\"",
                                   {"--tracks", c.path, "--preview"});
    ASSERT_TRUE(exited(r, kInvalid)) << c.path << r.err;
    EXPECT_EQ(r.err, "cdinsert: " + c.path + ": " + c.problem + "\n" + kNothing);
    EXPECT_EQ(r.out, "");
  }
}

// --preview: the card as text on standard output, and no printer touched.
TEST_F(CommandLineTest, APreviewDrawsTheCardAndTouchesNoPrinter) {
  const std::string cue = write("Surfer Rosa.cue", kRippedCue);
  const std::string printer = dir.path("never.prn");
  const CapturedRun r = run({"--tracks", cue, "--title", "Surfer Rosa", "--preview"},
                            {"CDINSERT_PRINTER=file:" + printer});
  ASSERT_TRUE(exited(r, 0));
  EXPECT_EQ(r.err, "");
  std::string rule, blank(45, ' ');
  for (int i = 0; i < 45; ++i) rule += "\u2500";
  const auto row = [](const std::string& text) {
    return "\u2502" + text + std::string(45 - text.size(), ' ') + "\u2502\n";
  };
  std::string body;
  for (const std::string& line : kRippedLines) body += row(line);
  for (int k = 5; k <= 29; ++k) body += row("");
  const std::string title = row("S u r f e r   R o s a ");  // large type
  const std::string fold = "\u251c" + rule + "\u2524 - fold here\n";
  const std::string card = "\u250c" + rule + "\u2510 - cut here\n" + title + fold + row("") + body +
                           row("") + row("") + fold + title + "\u2514" + rule +
                           "\u2518 - cut here\n";
  EXPECT_EQ(r.out, card);
  EXPECT_FALSE(std::filesystem::exists(printer));

  // --from draws every card, one after another.
  const CapturedRun two = run({"--from", write("two.csv", "One\nTwo,Side A\n"), "--preview"});
  ASSERT_TRUE(exited(two, 0));
  EXPECT_NE(two.out.find("\u2502O n e "), std::string::npos) << two.out;
  EXPECT_NE(two.out.find(" - cut here\n\n\u250c"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("\u2502S i d e   A "), std::string::npos) << two.out;
}

// 29 rows at normal width go through the virtual printer at true scale:
// the frame keeps its size (4.6 by 5 11/12 inches, 116.84 by 150.28 mm),
// its edges run unbroken, and no text touches them.
TEST_F(CommandLineTest, TwentyNineRowsAtNormalWidthKeepTheFrameAtTrueScale) {
  std::string cue = "PERFORMER \"Pixies\"\nTITLE \"Complete B-Sides\"\nFILE \"d.wav\" WAVE\n";
  for (int i = 1; i <= 29; ++i) {
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    cue += "  TRACK " + number + " AUDIO\n    TITLE \"" + std::string(41, 'W') +
           "\"\n    INDEX 01 00:00:00\n";
  }
  const std::string pdf = dir.path("card.pdf");
  ASSERT_TRUE(exited(run({"--tracks", write("b-sides.cue", cue), "-o", pdf}), 0));
  const CapturedRun raster = runWithoutTerminal(
      {"/usr/bin/pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", pdf, dir.path("card")});
  ASSERT_TRUE(exited(raster, 0));
  const PngImage image(dir.path("card.png"));
  constexpr double kDpi = 300, kColumn = kDpi / 10;
  // Column 46, the last inside the frame, is blank on every row: only the
  // four rules cross it.
  const std::vector<double> rules =
      image.runsInColumn(static_cast<int>(kDpi / 4 + 45.5 * kColumn), 0, image.height());
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_NEAR(rules[3] - rules[0], 71.0 / 12 * kDpi, 1);
  EXPECT_NEAR(rules[1] - rules[0], kDpi / 4, 1);
  EXPECT_NEAR(rules[3] - rules[2], kDpi / 4, 1);
  // Across the blank rows below the last track: the two edges.
  const std::vector<double> edges =
      image.runsInRow(static_cast<int>(rules[2] - 0.2 * kDpi), 0, image.width());
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_NEAR(edges[1] - edges[0], 4.6 * kDpi, 1);
  const int top = static_cast<int>(rules[1]) + 3, bottom = static_cast<int>(rules[2]) - 3;
  for (const double edge : edges) {
    for (int y = top; y < bottom; ++y)
      ASSERT_TRUE(image.dark(static_cast<int>(edge), y)) << "the edge broken at " << y;
  }
  const int gap = static_cast<int>(kColumn / 2) - 4;
  EXPECT_FALSE(
      image.anyDark(static_cast<int>(edges[0]) + 4, top, static_cast<int>(edges[0]) + gap, bottom))
      << "text against the left edge";
  EXPECT_FALSE(
      image.anyDark(static_cast<int>(edges[1]) - gap, top, static_cast<int>(edges[1]) - 4, bottom))
      << "text against the right edge";
  EXPECT_TRUE(image.anyDark(static_cast<int>(edges[0] + kColumn / 2), top,
                            static_cast<int>(edges[0] + 1.5 * kColumn), bottom))
      << "the text is there";
}

// --help anywhere wins; a flag given twice counts once.
TEST_F(CommandLineTest, TheOptionsFollowTheGnuHabits) {
  const CapturedRun help = run({"--title", "t", "--bogus", "--help"});
  ASSERT_TRUE(exited(help, 0));
  EXPECT_TRUE(help.out.starts_with(kUsageLines.substr(0, kUsageLines.find("Try")))) << help.out;
  const CapturedRun twice = run({"--draft", "--title=T", "--draft", "-o", "-"});
  ASSERT_TRUE(exited(twice, 0));
  EXPECT_TRUE(sameBytes(expectedInsert("n", "T", {}).bytes, twice.out));
}

TEST_F(CommandLineTest, ManyBadRecordsShowTheFirstTenAndACount) {
  std::string csv;
  for (int i = 0; i < 12; ++i) csv += std::string(45, 't') + "\n";
  const CapturedRun r = run({"--from", write("long.csv", csv), "-o", dir.path("out.prn")});
  ASSERT_TRUE(exited(r, kInvalid));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 12);
  EXPECT_TRUE(
      r.err.ends_with(", title: 45 bytes in code page 437, 44 at most\n"
                      "cdinsert: and 2 more\n"
                      "cdinsert: nothing printed\n"))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.prn")));
}

// The largest files read: whatever their 16 MiB hold, each ends as
// documented, and the program needs little more memory than the file.
struct LargeFileCase {
  const char* name;
  std::string record;  // the file: `record` `count` times, then `last`
  std::size_t count;
  std::string last;
  int status;
  std::string err;  // the whole of standard error, "CSV" and "OUT" for the files' paths
};

void PrintTo(const LargeFileCase& c, std::ostream* out) {
  *out << c.name;
}

class LargeFile : public CommandLineTest, public testing::WithParamInterface<LargeFileCase> {};

constexpr std::size_t kLargestFile = 16u << 20;
// Far more than the program needs for a file of 16 MiB (the file, and a
// field of it at most twice more), far less than a record kept for each
// line of one.
constexpr long kMostKilobytes = 128 << 10;
// A file of half a million bad records takes seconds under the sanitizers
// on a loaded machine; the guard is there for a hang, not for speed.
constexpr std::chrono::milliseconds kLargeFileDeadline{60000};

TEST_P(LargeFile, EndsAsDocumentedInLittleMoreMemoryThanTheFile) {
  const LargeFileCase& c = GetParam();
  std::string text;
  text.reserve(c.record.size() * c.count + c.last.size());
  for (std::size_t i = 0; i < c.count; ++i) text += c.record;
  const std::string csv = write("large.csv", text += c.last);
  // AddressSanitizer holds freed memory back, 256 MB of it by default; held
  // to a little, the peak is the program's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const CapturedRun r =
      run({"--from", csv, "-o", dir.path("out.prn")},
          {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":quarantine_size_mb=8"},
          kLargeFileDeadline);
  ASSERT_TRUE(exited(r, c.status));
  std::string err = c.err;
  for (std::size_t at; (at = err.find("CSV")) != std::string::npos;) err.replace(at, 3, csv);
  if (const std::size_t at = err.find("OUT"); at != std::string::npos)
    err.replace(at, 3, dir.path("out.prn"));
  EXPECT_EQ(r.err, err);
  EXPECT_LT(r.peakKilobytes, kMostKilobytes);
  if (c.status == 0) {
    EXPECT_TRUE(sameBytes(expectedInsert("y", "", {}).bytes, readFile(dir.path("out.prn"))));
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.prn")));
  }
}

std::string controlCharacterTitles(std::size_t count) {
  std::string lines;
  for (std::size_t i = 1; i <= count; ++i)
    lines += "cdinsert: CSV: record " + std::to_string(i) + " (line " + std::to_string(i) +
             "), title: character 1 (U+0001) is a control character\n";
  return lines;
}

constexpr std::size_t kShortRecords = (kLargestFile - 2) / 8;

INSTANTIATE_TEST_SUITE_P(
    CommandLine, LargeFile,
    testing::Values(
        // One record of sixteen million empty fields: an insert with an empty title.
        LargeFileCase{"CommasOnly", ",", kLargestFile, "", 0,
                      "cdinsert: the printer stream is in OUT\n"},
        LargeFileCase{"BadRecordsOnly", "\x01" + std::string(30, 'x') + "\n", kLargestFile / 32, "",
                      kInvalid,
                      controlCharacterTitles(10) + "cdinsert: and " +
                          std::to_string(kLargestFile / 32 - 10) + " more\n" + kNothing},
        LargeFileCase{"ShortRecordsAndABadLastOne", "a short\n", kShortRecords, "\t\n", kInvalid,
                      "cdinsert: CSV: record " + std::to_string(kShortRecords + 1) + " (line " +
                          std::to_string(kShortRecords + 1) +
                          "), title: character 1 (U+0009) is a control character\n" + kNothing},
        LargeFileCase{"OneLongField", "x", kLargestFile, "", kInvalid,
                      "cdinsert: CSV: record 1 (line 1), title: " + std::to_string(kLargestFile) +
                          " bytes in code page 437, 44 at most\n" + kNothing},
        LargeFileCase{"OneByteTooMany", ",", kLargestFile + 1, "", kInvalid,
                      "cdinsert: cannot read CSV: File too large (16 MiB at most)\n" + kNothing}),
    CaseName());

// Many inserts in one job, each read as it is printed.
TEST_F(CommandLineTest, ManyRecordsArePrintedOneAfterAnother) {
  std::string csv;
  std::vector<InsertStream> inserts;
  for (int i = 1; i <= 500; ++i) {
    csv += std::to_string(i) + "\n";
    inserts.push_back(expectedInsert("y", std::to_string(i), {}));
  }
  ASSERT_TRUE(exited(run({"--from", write("many.csv", csv), "-o", dir.path("out.prn")}), 0));
  const std::string printed = readFile(dir.path("out.prn"));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 500);
  EXPECT_TRUE(sameBytes(streamOf(inserts), printed));
}

TEST_F(CommandLineTest, StandardOutputThatIsATerminalIsRefused) {
  PtySession s(programOptions({}, {"--title", "t", "-o", "-"}));
  ASSERT_TRUE(s.exitsWith(kInvalid));
  EXPECT_EQ(s.outputBytes(), 0u);
  EXPECT_EQ(s.errorOutput(),
            "cdinsert: -o -: standard output is a terminal; send it to a file or a pipe\n");
}

// A closed standard output is no printer: the raw stream meant for it fails
// at once with the reason, where a descriptor of the program's own that took
// its number would have taken the stream, or waited on it.
TEST_F(CommandLineTest, AClosedStandardOutputFailsTheRawStreamAtOnce) {
  const CapturedRun r =
      runWithoutTerminal({"/bin/sh", "-c", "exec \"$0\" --title t -o - >&-", kProgram});
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_EQ(r.err,
            "cdinsert: the printer failed: error 57 - Device I/O error\n"
            "cdinsert: printer standard output: Bad file descriptor\n"
            "cdinsert: 0 of 1 insert sent before the failure\n");
}

// A printer that fails: status 3, the trap's words, the port and its
// reason, and how far the job got.
TEST_F(CommandLineTest, APrinterFailureIsStatus3WithTheTrapsWords) {
  PrinterEmulator printer;
  const std::string first = expectedInsert("y", "one", {}).bytes;
  printer.answerAt(first.size() + 100, 0x20);
  const std::string csv = write("three.csv", "one\ntwo\nthree\n");
  const CapturedRun r = run({"--from", csv}, {printer.environmentEntry()});
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_EQ(r.err,
            "cdinsert: the printer failed: error 27 - Out of Paper... Is the printer ready?\n"
            "cdinsert: printer unix:" +
                printer.path() +
                ": printer answered status 0x20\n"
                "cdinsert: 1 of 3 inserts sent before the failure\n");

  const CapturedRun absent = run({"--title", "t", "--printer", "unix:" + dir.path("none")});
  ASSERT_TRUE(exited(absent, kPrinterFailed));
  EXPECT_EQ(absent.err,
            "cdinsert: the printer failed: error 24 - Device timeout\n"
            "cdinsert: printer unix:" +
                dir.path("none") +
                ": No such file or directory\n"
                "cdinsert: 0 of 1 insert sent before the failure\n");
}

TEST_F(CommandLineTest, ARendererThatCannotWriteIsAPrinterFailure) {
  const CapturedRun r = run({"--title", "t", "-o", dir.path("missing/card.pdf")});
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_TRUE(
      r.err.starts_with("cdinsert: the printer failed: error 57 - Device I/O error\n"
                        "cdinsert: printer pdf:" +
                        dir.path("missing/card.pdf") + ": "))
      << r.err;
  EXPECT_TRUE(r.err.ends_with("\ncdinsert: 0 of 1 insert sent before the failure\n")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("missing")));
}

// A path that names one of the program's own descriptors is written through
// it as it is: appended where the shell opened it to append, into the pipe
// where it is a pipe, and the virtual printer's pages too.
TEST_F(CommandLineTest, APathNamingAnOwnDescriptorIsWrittenThroughIt) {
  const std::string reference = dir.path("reference.prn");
  ASSERT_TRUE(exited(run({"--title", "t", "-o", reference}), 0));
  const std::string stream = readFile(reference);
  const std::string log = write("app.log", "earlier line\n");
  const CapturedRun appended = runShell("\"$0\" --title t -o /dev/stdout >> \"$1\"", {log});
  ASSERT_TRUE(exited(appended, 0));
  EXPECT_EQ(readFile(log), "earlier line\n" + stream);
  for (const char* named : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(named);
    const CapturedRun piped = run({"--title", "t", "-o", named});
    ASSERT_TRUE(exited(piped, 0));
    EXPECT_EQ(piped.out, stream);
  }
  const CapturedRun pages = run({"--title", "t", "--printer", "pdf:/dev/stdout"});
  ASSERT_TRUE(exited(pages, 0));
  EXPECT_TRUE(pages.out.starts_with("%PDF-")) << pages.out.substr(0, 40);
}

// An existing file the user may not write is refused, as a shell's `>`
// refuses it, though the folder would allow the rename; a file replaced
// keeps its permission bits. As root, the refused run is a plain user's.
TEST_F(CommandLineTest, AProtectedFileIsRefusedAndAReplacedOneKeepsItsMode) {
  const std::string locked = write("card.prn", "the earlier card");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  std::vector<std::string> argv{kProgram, "--title", "t", "-o", locked};
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path("").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const CapturedRun refused = runWithoutTerminal(argv);
  ASSERT_TRUE(exited(refused, kPrinterFailed));
  EXPECT_EQ(refused.err,
            "cdinsert: the printer failed: error 57 - Device I/O error\n"
            "cdinsert: printer file:" +
                locked +
                ": Permission denied\n"
                "cdinsert: 0 of 1 insert sent before the failure\n");
  EXPECT_EQ(readFile(locked), "the earlier card");

  for (const char* name : {"private.prn", "private.pdf"}) {
    SCOPED_TRACE(name);
    const std::string kept = write(name, "earlier");
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    ASSERT_TRUE(exited(run({"--title", "t", "-o", kept}), 0));
    EXPECT_NE(readFile(kept), "earlier");
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0600));
  }
}

// The failures a user can mend say how: a FIFO that nothing reads, no
// printer at all, a CUPS deadline that is no number of seconds.
TEST_F(CommandLineTest, AFifoWithoutAReaderSaysSo) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const CapturedRun r = run({"--title", "t", "-o", fifo});
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_NE(r.err.find("cdinsert: printer file:" + fifo +
                       ": is a FIFO that nothing reads: start its reader first\n"),
            std::string::npos)
      << r.err;
}

TEST_F(CommandLineTest, NoPrinterAtAllSaysHowToPrintAnyway) {
  for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
    if (std::filesystem::exists(device)) GTEST_SKIP() << device << " exists here";
  const CapturedRun r = run({"--title", "t"});
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_EQ(r.err,
            "cdinsert: the printer failed: error 24 - Device timeout\n"
            "cdinsert: printer default: no printer at /dev/usb/lp0 or /dev/lp0; to print anyway, "
            "use the virtual printer (CDINSERT_PRINTER=pdf:insert.pdf for the dialogue, "
            "-o insert.pdf on the command line) or a CUPS queue (cdinsert --printers)\n"
            "cdinsert: 0 of 1 insert sent before the failure\n");
}

TEST_F(CommandLineTest, ACupsDeadlineThatIsNoNumberOfSecondsIsRefusedAtStart) {
  for (const char* deadline : {"abc", "0", "-1", "10s"}) {
    SCOPED_TRACE(deadline);
    const CapturedRun r = run({"--title", "t", "--printer", "cups:q"},
                              {std::string("CDINSERT_CUPS_DEADLINE=") + deadline});
    ASSERT_TRUE(exited(r, kInvalid));
    EXPECT_EQ(r.err, std::string("cdinsert: --printer 'cups:q': CDINSERT_CUPS_DEADLINE=\"") +
                         deadline +
                         "\" is not a number of seconds above 0 and at most a day (e.g. 60)\n");
  }
}

// A file past the size limit (`ulimit -f`) is a write that fails, whoever
// writes it: the printer failure with the system's reason, the earlier file
// as it was, no temporary, and no death by SIGXFSZ.
TEST_F(CommandLineTest, AFileSizeLimitIsAPrinterFailureForEveryOutput) {
  for (const char* name : {"earlier.prn", "earlier.pdf"}) {
    SCOPED_TRACE(name);
    const std::string target = write(name, "the earlier file");
    const CapturedRun r =
        runShell("ulimit -c 0; ulimit -f 2; exec \"$0\" \"$@\"", {"--title", "t", "-o", target});
    ASSERT_TRUE(exited(r, kPrinterFailed));
    EXPECT_NE(r.err.find(": File too large\n"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(target), "the earlier file");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path("")))
      ++files;
    EXPECT_EQ(files, std::string(name) == "earlier.pdf" ? 2u : 1u) << "no temporary left";
  }
}

// A device path in a folder the user may not look into is a printer that
// cannot be opened (57 and the system's reason), not an absent one (24).
TEST_F(CommandLineTest, ADevicePathThatCannotBeLookedAtIsNoAbsentPrinter) {
  const std::string folder = dir.path("locked");
  ASSERT_EQ(mkdir(folder.c_str(), 0), 0);
  std::vector<std::string> argv{kProgram, "--title", "t", "--printer", folder + "/lp0"};
  if (geteuid() == 0)
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  const CapturedRun r = runWithoutTerminal(argv);
  chmod(folder.c_str(), 0700);
  ASSERT_TRUE(exited(r, kPrinterFailed));
  EXPECT_EQ(r.err,
            "cdinsert: the printer failed: error 57 - Device I/O error\n"
            "cdinsert: printer " +
                folder +
                "/lp0: Permission denied\n"
                "cdinsert: 0 of 1 insert sent before the failure\n");
}

// The progress line: on a terminal only, counting the inserts.
TEST_F(CommandLineTest, ProgressCountsTheInsertsOnATerminalOnly) {
  const std::string csv = write("three.csv", "one\ntwo\nthree\n");
  PtyOptions options = programOptions({});
  options.argv = {"/bin/sh", "-c", "exec \"$0\" --from \"$1\" -o \"$2\" 2>&1",
                  kProgram,  csv,  dir.path("out.prn")};
  PtySession s(options);
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.row(1), "cdinsert: 3 of 3 inserts sent");
  EXPECT_TRUE(s.row(2).starts_with("cdinsert: the printer stream of the 3 inserts is in "))
      << s.row(2);
  EXPECT_TRUE(sameModes(s.initialModes(), s.modes()));

  const CapturedRun piped = run({"--from", csv, "-o", dir.path("out.prn")});
  ASSERT_TRUE(exited(piped, 0));
  EXPECT_EQ(piped.err,
            "cdinsert: the printer stream of the 3 inserts is in " + dir.path("out.prn") + "\n");
}

// SIGINT, SIGTERM and SIGHUP end a run that waits on its printer at once:
// a message, status 128 + the signal, and the terminal never touched.
TEST_F(CommandLineTest, ASignalEndsAStalledJobAtOnce) {
  write("many.csv", manyInserts(100));
  for (const auto& [signal, name] :
       {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(name);
    const std::string fifo = dir.path(std::string("fifo-") + name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // never read
    ASSERT_GE(reader, 0);
    PtyOptions options = programOptions({});
    options.argv = {
        "/bin/sh", "-c", "exec \"$0\" --from \"$1\" -o - > \"$2\"", kProgram, dir.path("many.csv"),
        fifo};
    PtySession s(options);
    waitUntilFull(reader);
    s.signal(signal);
    ASSERT_TRUE(s.exitsWith(128 + signal, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(s.errorOutput().starts_with(std::string("cdinsert: ended by ") + name +
                                            " before the job was done; "))
        << s.errorOutput();
    EXPECT_TRUE(s.errorOutput().ends_with(" of 100 inserts sent\n")) << s.errorOutput();
    EXPECT_EQ(s.outputBytes(), 0u);
    EXPECT_TRUE(sameModes(s.initialModes(), s.modes()));
    close(reader);
  }
}

// A break signal found ignored (`nohup`, `trap '' HUP`) stays ignored while
// the job waits on its printer; the others still end it.
TEST_F(CommandLineTest, ABreakSignalFoundIgnoredStaysIgnored) {
  write("many.csv", manyInserts(100));
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // never read
  ASSERT_GE(reader, 0);
  PtyOptions options = programOptions({});
  options.argv = {"/bin/sh",
                  "-c",
                  "trap '' HUP; exec \"$0\" --from \"$1\" -o - > \"$2\"",
                  kProgram,
                  dir.path("many.csv"),
                  fifo};
  PtySession s(options);
  waitUntilFull(reader);
  s.signal(SIGHUP);
  s.pump(std::chrono::milliseconds(500));
  s.signal(SIGTERM);
  EXPECT_TRUE(s.exitsWith(128 + SIGTERM, std::chrono::milliseconds(2000))) << s.errorOutput();
  close(reader);
}

// A job ended by a signal leaves nothing half-written: an earlier file of the
// name stays as it was, and no temporary is left beside it.
struct SignalMidJob : CommandLineTest, testing::WithParamInterface<int> {};

// A signal mid-job, whether the program ends the run for it (a break: exit
// 128+N) or dies of it, leaves an earlier file as it was and no temporary:
// the renderer, for a PDF, told nothing more, writes nothing over it.
TEST_P(SignalMidJob, LeavesAnEarlierFileAsItWas) {
  const int sig = GetParam();
  const bool isBreak = sig == SIGINT || sig == SIGTERM || sig == SIGHUP;
  const std::string many = write("many.csv", manyInserts(2000));
  for (const char* name : {"earlier.prn", "earlier.pdf"}) {
    SCOPED_TRACE(name);
    const std::string target = write(name, "the earlier file");
    PtySession s(jobOnATerminal(many, target, "ulimit -c 0; "));
    ASSERT_TRUE(
        s.waitUntil([](const PtySession& t) { return t.row(1).ends_with(" of 2000 inserts sent"); },
                    "the first insert sent"));
    s.signal(sig);
    if (isBreak) {
      ASSERT_TRUE(s.exitsWith(128 + sig));
    } else {
      const std::optional<int> status = s.waitExit();
      ASSERT_TRUE(killedBy(status, sig)) << describeStatus(status);
    }
    waitForRenderersToEnd(target);
    EXPECT_EQ(readFile(target), "the earlier file");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path("")))
      ++files;
    EXPECT_EQ(files, 2u + (std::string(name) == "earlier.pdf")) << "no temporary left";
  }
}

std::vector<int> signalsMidJob() {
  std::vector<int> signals{SIGTERM, SIGINT, SIGHUP};
  for (const int sig : otherFatalSignals()) signals.push_back(sig);
  return signals;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalMidJob, testing::ValuesIn(signalsMidJob()),
                         [](const testing::TestParamInfo<int>& param) {
                           return signalName(param.param);
                         });

// A break far into a job of PNG sheets, with the renderer some way behind:
// told to stop, it stops at once, and not one sheet's temporary is left.
TEST_F(CommandLineTest, ABreakFarIntoAPngJobLeavesNoTemporary) {
  const std::string many = write("many.csv", manyInserts(2000));
  const std::string target = dir.path("out.png");
  PtySession s(jobOnATerminal(many, target));
  ASSERT_TRUE(s.waitUntil(
      [](const PtySession& t) {
        const std::string row = t.row(1);
        return row.ends_with(" of 2000 inserts sent") && std::atoi(row.c_str() + 10) >= 100;
      },
      "a hundred inserts sent"));
  s.signal(SIGTERM);
  ASSERT_TRUE(s.exitsWith(128 + SIGTERM));
  waitForRenderersToEnd(target);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"many.csv"}) << names.size() << " files";
}

// A break once many pieces of the stream have been handed over (a hundred
// inserts are three pieces of 64 KiB) leaves the earlier file whole and no
// temporary beside it, for the raw stream, the PDF and the PNG sheets alike.
TEST_F(CommandLineTest, ABreakAfterPiecesWereHandedOverLeavesTheEarlierFile) {
  const std::string many = write("many.csv", manyInserts(20000));
  for (const char* name : {"earlier.prn", "earlier.pdf", "earlier.png"}) {
    SCOPED_TRACE(name);
    const std::string target = write(name, "the earlier file");
    PtySession s(jobOnATerminal(many, target));
    ASSERT_TRUE(s.waitUntil(
        [](const PtySession& t) {
          const std::string row = t.row(1);
          return row.ends_with(" of 20000 inserts sent") && std::atoi(row.c_str() + 10) >= 100;
        },
        "a hundred inserts sent"));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.exitsWith(128 + SIGTERM)) << s.row(1);
    waitForRenderersToEnd(target);
    EXPECT_EQ(readFile(target), "the earlier file");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{name, "many.csv"})) << "no temporary left";
    std::filesystem::remove(target);
  }
}

// Into a pipe, standard output gets the stream in pieces: every byte, in
// the order the printer would have had them.
TEST_F(CommandLineTest, StandardOutputIntoAPipeGetsEveryByteInOrder) {
  const std::string many = write("many.csv", manyInserts(500));
  ASSERT_TRUE(exited(run({"--from", many, "-o", dir.path("out.prn")}), 0));
  const CapturedRun piped = run({"--from", many, "-o", "-"});
  ASSERT_TRUE(exited(piped, 0));
  EXPECT_GT(piped.out.size(), 10 * 64 * 1024u);
  EXPECT_TRUE(sameBytes(readFile(dir.path("out.prn")), piped.out));
}

// A program that dies mid-job without a word (SIGKILL: nothing of its own
// runs) leaves its renderer with part of the stream: the renderer, left to
// finish alone, writes nothing over the earlier file.
TEST_F(CommandLineTest, AProgramKilledMidJobLeavesTheEarlierPdfAsItWas) {
  const std::string many = write("many.csv", manyInserts(2000));
  const std::string target = write("earlier.pdf", "the earlier file");
  PtySession s(jobOnATerminal(many, target));
  ASSERT_TRUE(
      s.waitUntil([](const PtySession& t) { return t.row(1).ends_with(" of 2000 inserts sent"); },
                  "the first insert sent"));
  s.signal(SIGKILL);
  const std::optional<int> status = s.waitExit();
  ASSERT_TRUE(status && WIFSIGNALED(*status));
  waitForRenderersToEnd(target);
  EXPECT_EQ(renderersWriting(target), std::vector<pid_t>{}) << "the renderer never ended";
  EXPECT_TRUE(readFile(target) == "the earlier file") << "replaced by part of the job";
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path("")))
    ++files;
  EXPECT_EQ(files, 2u) << "no temporary left";
}

// The same answers give the same bytes, whichever front end takes them.
struct SameAnswers {
  const char* name;
  std::string quality;
  std::string title;  // UTF-8, typed as it is
  std::vector<std::string> lines;
};

void PrintTo(const SameAnswers& c, std::ostream* out) {
  *out << c.name;
}

class SameBytesAsTheDialogue : public CommandLineTest,
                               public testing::WithParamInterface<SameAnswers> {};

TEST_P(SameBytesAsTheDialogue, ForTheSameAnswers) {
  const SameAnswers& c = GetParam();
  ProgramRun dialogue({"CDINSERT_PRINTER=file:" + dir.path("dialogue.prn")});
  ASSERT_TRUE(dialogue.answerQuality(c.quality));
  ASSERT_TRUE(dialogue.enterTitle(c.title));
  ASSERT_TRUE(dialogue.answerCount(std::to_string(c.lines.size())));
  for (std::size_t k = 1; k <= c.lines.size(); ++k)
    ASSERT_TRUE(dialogue.enterCoverLine(static_cast<int>(k), c.lines[k - 1]));
  ASSERT_TRUE(dialogue.terminal.exitsWith(0));
  EXPECT_EQ(dialogue.terminal.errorOutput(),
            "cdinsert: the printer stream is in " + dir.path("dialogue.prn") + "\n");

  std::vector<std::string> args = {"--title", c.title};
  for (const std::string& line : c.lines) args.insert(args.end(), {"--line", line});
  if (c.quality == "n") args.push_back("--draft");
  args.insert(args.end(), {"-o", dir.path("command-line.prn")});
  ASSERT_TRUE(exited(run(args), 0));
  const std::string dialogueBytes = readFile(dir.path("dialogue.prn"));
  ASSERT_FALSE(dialogueBytes.empty());
  EXPECT_TRUE(sameBytes(dialogueBytes, readFile(dir.path("command-line.prn"))));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SameBytesAsTheDialogue,
    testing::Values(SameAnswers{"NlqLargeTitleTwoAccentedLines",
                                "y",
                                "Caf\xc3\xa9 del Mar",
                                {"Side A \xc2\xbd", "\xc3\x9c\xc3\xb1 \xe2\x95\x90"}},
                    SameAnswers{
                        "DraftNormalWidthOneLine", "n", std::string(30, 'W') + "\xc3\xa8", {"x"}},
                    SameAnswers{"EmptyTitleNoLines", "y", "", {}}),
    CaseName());

// One run: what it is given and what it must answer. Every run leaves
// keep.csv as it was and writes no never.pdf.
struct EdgeCase {
  const char* name;
  std::vector<std::string> args;  // "DIR/" stands for the test's folder
  int status;
  std::vector<std::string> told;  // parts of standard error, in order
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.name;
}

struct CommandLineEdge : CommandLineTest, testing::WithParamInterface<EdgeCase> {};

// Names and texts quoted in messages never carry control characters or
// bytes that are not UTF-8 to the terminal; an output that is an input is
// refused before anything is written; a preview prints nothing.
TEST_P(CommandLineEdge, RefusesOrPrintsAsTold) {
  const EdgeCase& c = GetParam();
  const std::string keep = "Summer Mix,Side A\n";
  write("keep.csv", keep);
  write("two.csv", "One\nTwo\n");
  const std::string track = "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  write("same.cue", "TITLE \"Album\"\n" + track);
  write("control.cue",
        "TITLE \"A\xc2\x9d"
        "B\xc2\x9c\"\n" +
            track);
  ASSERT_EQ(link(dir.path("keep.csv").c_str(), dir.path("linked.prn").c_str()), 0);
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (arg.starts_with("DIR/")) arg = dir.path(arg.substr(4));
    if (arg.starts_with("file:DIR/")) arg = "file:" + dir.path(arg.substr(9));
    args.push_back(arg);
  }
  const CapturedRun r = run(args);
  EXPECT_TRUE(exited(r, c.status));
  std::size_t at = 0;
  for (const std::string& part : c.told) {
    at = r.err.find(part, at);
    ASSERT_NE(at, std::string::npos) << part << " in " << r.err;
  }
  for (const char byte : r.err + r.out) {
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_TRUE(b >= 0x20 || b == '\n') << "control byte " << int(b) << " in " << r.err;
  }
  EXPECT_EQ(r.err.find("\xc2\x9d"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x9b'), std::string::npos) << r.err;
  std::ifstream file(dir.path("keep.csv"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), keep);
  EXPECT_FALSE(std::filesystem::exists(dir.path("never.pdf")));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CommandLineEdge,
    testing::Values(
        EdgeCase{"ControlByteInAFileName",
                 {"--from", "DIR/bad\x9b\x01name.csv"},
                 kInvalid,
                 {"cannot read ", "/bad??name.csv: No such file or directory"}},
        EdgeCase{"C1ControlsInACueSheetTitle",
                 {"--tracks", "DIR/control.cue", "--preview"},
                 kInvalid,
                 {"the title 'A?B?'", "(U+009D) is a control character"}},
        EdgeCase{"C1ControlInATitle",
                 {"--title", "Mix\xc2\x9b", "--preview"},
                 kInvalid,
                 {"--title: character 4 (U+009B) is a control character"}},
        EdgeCase{"InvalidUtf8InAnOptionsName",
                 {"--no\xff\xc2", "x"},
                 kInvalid,
                 {"unknown option '--no?"
                  "?'"}},
        EdgeCase{"OutputIsTheCsvInput",
                 {"--from", "DIR/keep.csv", "-o", "DIR/keep.csv"},
                 kInvalid,
                 {"the output ", "keep.csv is the input file ", "keep.csv", "nothing printed"}},
        EdgeCase{"OutputIsTheCsvInputByAnotherName",
                 {"--from", "DIR/keep.csv", "--printer", "file:DIR/linked.prn"},
                 kInvalid,
                 {"the output ", "linked.prn is the input file ", "keep.csv"}},
        EdgeCase{"OutputIsTheCueSheet",
                 {"--tracks", "DIR/same.cue", "-o", "DIR/same.cue"},
                 kInvalid,
                 {"same.cue is the input file "}},
        EdgeCase{"PreviewWithAnOutputFile",
                 {"--title", "T", "--preview", "-o", "DIR/never.pdf"},
                 kInvalid,
                 {"-o cannot be used with --preview: a preview prints nothing"}},
        EdgeCase{"PreviewWithAPrinter",
                 {"--title", "T", "--preview", "--printer", "pdf:DIR/never.pdf"},
                 kInvalid,
                 {"--printer cannot be used with --preview: a preview prints nothing"}},
        EdgeCase{"SeveralInsertsInOnePdf",
                 {"--from", "DIR/two.csv", "-o", "DIR/two.pdf"},
                 0,
                 {"cdinsert: the 2 inserts are in ", "two.pdf; print them at actual size"}}),
    CaseName());

// A preview waits for a pipe that another program left non-blocking, as
// `-o -` does, and writes every card.
TEST_F(CommandLineTest, APreviewWaitsForANonBlockingPipe) {
  const std::string csv = write("many.csv", manyInserts(100));
  const CapturedRun whole = run({"--from", csv, "--preview"});
  ASSERT_TRUE(exited(whole, 0));
  ASSERT_GT(whole.out.size(), 200'000u);  // far more than a pipe holds
  // The reader starts late, so that the pipe is full and a write would block.
  const CapturedRun piped = runWithoutTerminal(
      {"/usr/bin/python3", "-c",
       "import fcntl, os, subprocess, sys, time\n"
       "r, w = os.pipe()\n"
       "fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)\n"
       "p = subprocess.Popen(sys.argv[1:], stdout=w)\n"
       "os.close(w)\n"
       "time.sleep(0.3)\n"
       "data = b''.join(iter(lambda: os.read(r, 65536), b''))\n"
       "sys.stdout.buffer.write(data)\n"
       "sys.exit(p.wait())\n",
       kProgram, "--from", csv, "--preview"});
  ASSERT_TRUE(exited(piped, 0));
  EXPECT_EQ(piped.out.size(), whole.out.size());
  EXPECT_TRUE(piped.out == whole.out);
}

// The characters taggers write, through the whole program: printed as their
// nearest form with one line that counts them, once a run; the characters
// with none refused, every one of every line named.
struct CharactersCase {
  const char* name;
  std::vector<std::string> args;  // "CSV" and "CUE" stand for the files below
  int status;
  std::string err;
  std::string title;               // the card printed, when it is
  std::vector<std::string> lines;  // in code page 437
};

void PrintTo(const CharactersCase& c, std::ostream* out) {
  *out << c.name;
}

struct CommandLineCharacters : CommandLineTest, testing::WithParamInterface<CharactersCase> {};

TEST_P(CommandLineCharacters, PrintNearestFormsAndRefuseTheRest) {
  const CharactersCase& c = GetParam();
  std::string csv = "Don\u2019t,Side \u2013 A\nWon\u2019t,x\n";
  for (int i = 1; i <= 11; ++i) csv += "Disc " + std::to_string(i) + " \u65E5,a\n";
  const std::string cue =
      "TITLE \"Caf\u00e9 \u201cLive\u201d\"\nFILE \"a.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"\u65E5\u672C\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Rock \u2013 Live\"\n    INDEX 01 00:00:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"\U0001F600\"\n    INDEX 01 00:00:00\n";
  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(arg == "CSV" ? write("t.csv", csv) : arg == "CUE" ? write("t.cue", cue) : arg);
  args.insert(args.end(), {"-o", "-"});
  const CapturedRun r = run(args);
  EXPECT_TRUE(exited(r, c.status));
  // The files named by their names alone.
  std::string err = r.err;
  const std::string folder = dir.path("t.csv").substr(0, dir.path("t.csv").size() - 5);
  for (std::size_t at; (at = err.find(folder)) != std::string::npos;) err.erase(at, folder.size());
  EXPECT_EQ(err, c.err);
  if (c.status == 0) {
    EXPECT_TRUE(sameBytes(expectedInsert("y", c.title, c.lines).bytes, r.out));
  } else {
    EXPECT_EQ(r.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineCharacters,
    testing::Values(
        CharactersCase{
            "TaggersPunctuationAndLetters",
            {"--title", "Don\u2019t Stop\u2026 \u2014 Live", "--line", "Rock \u2013 Live", "--line",
             "\u201cMot\u00f6rhead\u201d \u0161\u0142\u0153"},
            0,
            "cdinsert: 9 characters that code page 437 lacks are printed as their "
            "nearest form: \u2019 as ', \u2026 as ..., \u2014 as --\n",
            "Don't Stop... -- Live",
            {"Rock - Live",
             "\"Mot\x94rhead\" slo"
             "e"}},
        CharactersCase{"OneCharacter",
                       {"--title", "Don\u2019t"},
                       0,
                       "cdinsert: 1 character that code page 437 lacks is printed as its nearest "
                       "form: \u2019 as '\n",
                       "Don't",
                       {}},
        CharactersCase{"EveryOneWithoutAFormIsNamed",
                       {"--title", "\u65E5\u672C \u2019", "--line", "ok", "--line", "a\U0001F600"},
                       2,
                       "cdinsert: --title: characters 1 '\u65E5' (U+65E5) and 2 '\u672C' "
                       "(U+672C); --line 2: character 2 '\U0001F600' (U+1F600) are not in code "
                       "page 437 and have no nearest form\n" +
                           kNothing,
                       "",
                       {}},
        CharactersCase{
            "TenNamedThenCounted",
            {"--title",
             "\u00e9\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5"},
            2,
            [] {
              std::string err = "cdinsert: --title: characters ";
              for (int i = 2; i <= 11; ++i)
                err += std::to_string(i) + " '\u65E5' (U+65E5)" + (i < 11 ? ", " : "");
              return err +
                     " and 2 more are not in code page 437 and have no nearest "
                     "form\n" +
                     kNothing;
            }(),
            "",
            {}},
        CharactersCase{"EveryTrackWithoutAForm",
                       {"--tracks", "CUE"},
                       2,
                       "cdinsert: t.cue: track 1: characters 4 '\u65E5' (U+65E5) and 5 '\u672C' "
                       "(U+672C); track 3: character 4 '\U0001F600' (U+1F600) are not in code "
                       "page 437 and have no nearest form\n" +
                           kNothing,
                       "",
                       {}},
        CharactersCase{"TenProblemsARunThenACount",
                       {"--from", "CSV"},
                       2,
                       [] {
                         std::string err;
                         for (int i = 1; i <= 10; ++i)
                           err += "cdinsert: t.csv: record " + std::to_string(i + 2) + " (line " +
                                  std::to_string(i + 2) + "), title: character " +
                                  std::to_string(i < 10 ? 8 : 9) +
                                  " '\u65E5' (U+65E5) is not in code page 437 and has no "
                                  "nearest form\n";
                         return err + "cdinsert: and 1 more\n" + kNothing;
                       }(),
                       "",
                       {}}),
    CaseName());

}  // namespace
}  // namespace cdinsert::test
