/*
 * Checks the printed front card against a stream built by test support code, then single rows
 * against strings written out here. Each case sends its card through a PrinterChannel into a port
 * that records the bytes. The rows have 56 columns between the bars, and a byte in large type
 * takes two.
 */
#include "print/front_card.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"
#include "print/print_job.h"
#include "support/insert_stream.h"

namespace cdinsert {
namespace {

struct FrontCase {
  const char* what;
  std::string title;
  std::string performer;
};

TEST(FrontCard, TheWholeStreamByteForByte) {
  // At two columns a byte, 28 bytes fill the 56 columns, and a 29th would need 58.
  const FrontCase cases[] = {
      {"a short title in large type", "Doolittle", "Pixies"},
      {"an even title and performer", "Surfer Rosa!", "The Pixies"},
      {"the longest large title", std::string(28, 'L'), std::string(55, 'p')},
      {"one byte past large type: elite width", std::string(29, 'E'), ""},
      {"the longest text at all", std::string(56, 'W'), std::string(56, 'w')},
      {"no title and no performer", "", ""},
      {"code page 437 bytes as they are", "Caf\x82 \x94\x81", "Bj\x94rk"},
  };
  for (const FrontCase& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePrintWatch watch;
    fakes::RecordingPort port;
    PrinterChannel printer{watch, port};
    printFrontCard(printer, {c.title, c.performer});
    EXPECT_EQ(port.bytes, test::expectedFrontCard(c.title, c.performer));
    EXPECT_EQ(port.jobsEnded, 0) << "the front end ends the job";
  }
}

TEST(FrontCard, RowsAreTheBarsAndFiftySixColumnsBetween) {
  const std::string bar = "\xB3";
  EXPECT_EQ(kFrontTopLine, "\xDA" + std::string(56, '\xC4') + "\xBF - cut here");
  EXPECT_EQ(kFrontBottomLine, "\xC0" + std::string(56, '\xC4') + "\xD9 - cut here");
  // Seven cells of title (large type: 14), centred with the odd space on the right.
  EXPECT_EQ(buildFrontRow({"Trompe!", "Pixies"}, 18),
            bar + std::string(21, ' ') + "\x0ETrompe!\x14" + std::string(21, ' ') + bar);
  // Row 18 holds the title and row 20 the performer, at one column a byte: 56 - 5 leaves 51
  // spaces, 25 before and 26 after.
  EXPECT_EQ(buildFrontRow({"Trompe!", "Pixie"}, 20),
            bar + std::string(25, ' ') + "Pixie" + std::string(26, ' ') + bar);
  for (const int k : {1, 17, 19, 21, 37})
    EXPECT_EQ(buildFrontRow({"Trompe!", "Pixies"}, k), bar + std::string(56, ' ') + bar) << k;
}

}  // namespace
}  // namespace cdinsert
