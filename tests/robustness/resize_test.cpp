#include <string>
#include <vector>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

// The whole 25-row screen of the dialogue: the title screen with `title`,
// then `below` from row 7 on.
std::vector<std::string> titleScreen(const std::string& title,
                                     const std::vector<std::string>& below = {}) {
  std::vector<std::string> rows = titleHeaderRows();
  rows.push_back("  " + title);
  rows.insert(rows.end(), below.begin(), below.end());
  rows.resize(25);
  return rows;
}

// What a window of `rows` x `columns` can show of a screen.
std::vector<std::string> cutTo(std::vector<std::string> screen, size_t rows, size_t columns) {
  screen.resize(rows);
  for (std::string& row : screen) {
    if (row.size() > columns) row.resize(columns);
  }
  return screen;
}

// Keys typed and screens drawn while the window is 60 x 20 are all there, and
// nothing spills past its edge; back at 80 x 25 the whole screen is drawn
// again, and the run goes on to print what was typed.
TEST(Resize, NothingIsLostAndGrowingBackRepaintsTheWholeScreen) {
  ProgramRun run;
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.typeTitle("Tit"));

  t.resize(20, 60);
  t.type("le");
  ASSERT_TRUE(run.waitForRows(1, cutTo(titleScreen("Title"), 20, 60)));
  EXPECT_EQ(t.cursor().row, 6);
  EXPECT_EQ(t.cursor().column, 8);
  // The question is wider than the window: it is cut at the edge, not wrapped.
  t.type("\r");
  ASSERT_TRUE(run.waitForRows(1, cutTo(titleScreen("Title", {"", kCountPrompt}), 20, 60)));
  // The answer's echo lies beyond the edge for now.
  t.type("2");

  t.resize(25, 80);
  ASSERT_TRUE(run.waitForRows(1, titleScreen("Title", {"", kCountPrompt + " 2"})));
  EXPECT_EQ(t.cursor().row, 8);
  EXPECT_EQ(t.cursor().column, 70);
  t.type("\r");
  ASSERT_TRUE(run.enterCoverLine(1, "ab"));
  ASSERT_TRUE(run.enterCoverLine(2, "cd"));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Title", {"ab", "cd"}).bytes, run.printer.bytes()));
}

}  // namespace
}  // namespace cdinsert::test
