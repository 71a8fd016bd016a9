#include "command_line/card_preview.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "os/message_text.h"

#include "support/insert_stream.h"

namespace cdinsert::command_line {
namespace {

// The pages the printer would eject for `stream`.
std::vector<escp::Page> pagesOf(const std::string& stream) {
  std::vector<escp::Page> pages;
  escp::Interpreter printer({}, [&](const escp::Page& page) { pages.push_back(page); });
  printer.feed(stream);
  printer.finish();
  return pages;
}

// Appends whole strings because a box-drawing character is three bytes in UTF-8, more than
// std::string's fill constructor can repeat.
std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A framed row as the preview draws it: the frame in box drawing, the
// text, spaces to fill the 45 columns.
std::string row(const std::string& text, int columns) {
  // `columns` is passed in because a byte count would be wrong: `é t Θ ` is 8 bytes but 6 columns,
  // so 39 spaces follow.
  return "│" + text + std::string(static_cast<std::size_t>(45 - columns), ' ') + "│\n";
}

TEST(CardPreview, DrawsTheCardAsItLiesOnTheSheet) {
  const std::vector<escp::Page> large =
      pagesOf(test::expectedInsert("y", "Pixies", {"Side A", "\x82t\xE9"}).bytes);
  ASSERT_EQ(large.size(), 1u);
  const std::string rule = repeated("─", 45);
  const std::string top = "┌" + rule + "┐ - cut here\n";
  const std::string fold = "├" + rule + "┤ - fold here\n";
  const std::string bottom = "└" + rule + "┘ - cut here\n";
  const std::string title = row("P i x i e s ", 12);
  // Two lines and 27 blank rows make up the 29 body rows; bytes 0x82 and 0xE9 are é and Θ in code
  // page 437.
  EXPECT_EQ(pageText(large[0]), top + title + fold + row("", 0) + row("S i d e   A ", 12) +
                                    row("é t Θ ", 6) + repeated(row("", 0), 27) +
                                    repeated(row("", 0), 2) + fold + title + bottom);

  // At two columns a letter this title would need 60 of the 45, so it stays at normal width. The
  // 44-character line does the same for the body: `01 Debaser` takes 10 columns, not 20.
  const std::string long30(30, 'L');
  const std::vector<escp::Page> normal =
      pagesOf(test::expectedInsert("n", long30, {"01 Debaser", std::string(44, 'x')}).bytes);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(pageText(normal[0]), top + row(long30, 30) + fold + row("", 0) + row("01 Debaser", 10) +
                                     row(std::string(44, 'x'), 44) + repeated(row("", 0), 27) +
                                     repeated(row("", 0), 2) + fold + row(long30, 30) + bottom);
}

std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Elite characters stand as they are, one column each: 54 between the bars
// of a two-column row, the pica rows around them as before.
TEST(CardPreview, DrawsEliteRowsAsTheyStand) {
  const std::string full(26, 'x');
  const std::vector<escp::Page> pages = pagesOf(
      test::expectedTwoColumnInsert("n", "Mix", {"01 Debaser", full}, {"30 Gouge Away"}).bytes);
  ASSERT_EQ(pages.size(), 1u);
  const std::string rule = repeated("─", 45);
  const std::string title = row("M i x ", 6);
  const std::string empty = "│" + std::string(54, ' ') + "│\n";
  EXPECT_EQ(pageText(pages[0]), "┌" + rule + "┐ - cut here\n" + title + "├" + rule +
                                    "┤ - fold here\n" + row("", 0) + "│" +
                                    padded("01 Debaser", 26) + "  " + padded("30 Gouge Away", 26) +
                                    "│\n" + "│" + full + std::string(28, ' ') + "│\n" +
                                    repeated(empty, 27) + repeated(row("", 0), 2) + "├" + rule +
                                    "┤ - fold here\n" + title + "└" + rule + "┘ - cut here\n");
}

// A front card is a sheet of its own after its tray card: 58 elite columns
// from bar to bar, the title in large type and the performer centred.
TEST(CardPreview, DrawsTheFrontCardAsASheetOfItsOwn) {
  const std::vector<escp::Page> pages = pagesOf(test::expectedInsert("n", "Surfer Rosa", {}).bytes +
                                                test::expectedFrontCard("Surfer Rosa", "Pixies"));
  ASSERT_EQ(pages.size(), 2u);
  const std::string rule = repeated("─", 56);
  const std::string empty = "│" + std::string(56, ' ') + "│\n";
  const std::string title =
      "│" + std::string(17, ' ') + "S u r f e r   R o s a " + std::string(17, ' ') + "│\n";
  const std::string performer =
      "│" + std::string(25, ' ') + "Pixies" + std::string(25, ' ') + "│\n";
  EXPECT_EQ(pageText(pages[1]), "┌" + rule + "┐ - cut here\n" + repeated(empty, 17) + title +
                                    empty + performer + repeated(empty, 17) + "└" + rule +
                                    "┘ - cut here\n");
}

// Only a stream of more than 80 elite characters reaches past the 80 columns.
TEST(CardPreview, KeepsWithinEightyColumns) {
  const std::vector<escp::Page> pages = pagesOf("\x1bM" + std::string(96, 'e') + "\r\n\f");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pageText(pages[0]), std::string(80, 'e') + "\n");
}

// Standard output on another descriptor for the scope; gtest's own output
// waits until it is back.
class StdoutOn {
 public:
  explicit StdoutOn(int fd) : saved_(::dup(STDOUT_FILENO)) { ::dup2(fd, STDOUT_FILENO); }
  ~StdoutOn() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_;
};

// The preview port fed a whole job, as the print channel feeds it.
os::Outcome previewTo(int fd, const std::string& job) {
  StdoutOn redirected(fd);
  PreviewPort port;
  for (const char c : job) port.sendByte(static_cast<uint8_t>(c));
  port.endJob();
  redirected.restore();
  return port.written();
}

TEST(PreviewPort, TellsAFailedOutputWithTheSystemsReason) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const os::Outcome written = previewTo(full, test::expectedInsert("n", "A", {}).bytes);
  ::close(full);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(written.error(), ENOSPC);
  EXPECT_EQ(written.reason(), os::errorText(ENOSPC));
}

// A pipe left non-blocking, full when the preview starts and read slowly,
// is waited on: every card arrives whole.
TEST(PreviewPort, WaitsOnANonBlockingPipe) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  ::fcntl(pipe[1], F_SETPIPE_SZ, 4096);
  ASSERT_EQ(::fcntl(pipe[1], F_SETFL, O_NONBLOCK), 0);
  std::size_t filled = 0;
  for (const char block[256] = {}; ::write(pipe[1], block, sizeof block) > 0;) filled += 256;
  std::string read;
  std::thread reader([&] {
    char buffer[64];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) read.append(buffer, n);
  });
  std::string job;
  for (int card = 0; card < 10; ++card) job += test::expectedInsert("n", "A", {}).bytes;
  const os::Outcome written = previewTo(pipe[1], job);
  ::close(pipe[1]);
  reader.join();
  ::close(pipe[0]);
  EXPECT_TRUE(written.ok()) << written.reason();
  const std::string card = pageText(pagesOf(test::expectedInsert("n", "A", {}).bytes).at(0));
  std::string cards = card;
  for (int more = 1; more < 10; ++more) cards += "\n" + card;
  EXPECT_EQ(read.substr(filled), cards);
}

}  // namespace
}  // namespace cdinsert::command_line
