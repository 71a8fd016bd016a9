#include "dialogue/contact_lines.h"

#include <gtest/gtest.h>

namespace cdinsert {
namespace {

// The printer's forms as main names them, today and with the CUPS queues: the
// closing screen keeps its five lines within 80 columns, and loses no word.
TEST(ContactLines, FiveLinesOfEightyColumnsThatNameEveryForm) {
  const std::string_view cases[] = {
      "a device path (the default: /dev/usb/lp0), file:PATH, unix:PATH, pdf:PATH or png:PATH",
      "a device path (the default: /dev/usb/lp0), file:PATH, unix:PATH, pdf:PATH, png:PATH, "
      "cups:QUEUE or print:QUEUE",
  };
  for (const std::string_view forms : cases) {
    SCOPED_TRACE(forms);
    const std::vector<std::string> lines = contactLines(forms);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "cdinsert " CDINSERT_VERSION " prints the tray insert of a CD jewel case.");
    EXPECT_EQ(lines[1], "Documentation: the README that comes with cdinsert, and man cdinsert.");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(lines[2] + " " + lines[3] + " " + lines[4],
              "The printer is chosen with CDINSERT_PRINTER: " + std::string(forms) +
                  "; cdinsert --help says what each does.");
  }
}

}  // namespace
}  // namespace cdinsert
