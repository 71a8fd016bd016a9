/*
 * Checks how the text of the CDINSERT_PRINTER setting becomes either a printer port or a refusal.
 * An accepted setting gives a port and an outcome that is ok; a refused one gives a null port and
 * a reason that quotes the setting. The help text and the list of forms are searched for the same
 * literal forms. The last test finishes and destroys ports that were sent no byte, and looks for
 * leftover files and child processes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "ports/port_fixtures.h"
#include "ports/printer_ports.h"

namespace cdinsert::ports {
namespace {

// A null setting stands for a variable that is not set; it and the empty string both give the port
// named "default".
struct KnownSetting {
  const char* setting;
  const char* name;
};

TEST(ChoosePrinterPort, AcceptsEachFormUnderItsName) {
  // Acceptance goes by form alone: a device path need not exist, and further colons belong to the
  // path. "cups:" and "print:" may end at the colon, unlike "file:" in the next test.
  const KnownSetting cases[] = {
      {nullptr, "default"},
      {"", "default"},
      {"/dev/usb/lp1", "/dev/usb/lp1"},
      {"/no/such/printer", "/no/such/printer"},
      {"file:insert.prn", "file:insert.prn"},
      {"file:a:b", "file:a:b"},
      {"unix:/tmp/emu.sock", "unix:/tmp/emu.sock"},
      {"pdf:insert.pdf", "pdf:insert.pdf"},
      {"png:out/insert.png", "png:out/insert.png"},
      {"cups:epson", "cups:epson"},
      {"cups:", "cups:"},
      {"print:laser", "print:laser"},
      {"print:", "print:"},
  };
  for (const auto& known : cases) {
    SCOPED_TRACE(known.setting ? known.setting : "(unset)");
    const PortChoice choice = choosePrinterPort(known.setting);
    // Stops here on null, because the next line dereferences the port.
    ASSERT_NE(choice.port, nullptr);
    EXPECT_EQ(choice.port->name(), known.name);
    EXPECT_TRUE(choice.outcome.ok());
  }
}

TEST(ChoosePrinterPort, RejectsOtherFormsNamingTheAcceptedOnes) {
  // Prefixes are case-sensitive and need their colon, a leading space is not trimmed, and a device
  // path must start with a slash.
  const char* cases[] = {"lpt1",    "tcp:x",  "file:",     "unix:", "pdf:",   "png:",
                         "dev/lp0", "FILE:x", " /dev/lp0", "prn",   "CUPS:q", "cups"};
  for (const char* setting : cases) {
    SCOPED_TRACE(setting);
    const PortChoice choice = choosePrinterPort(setting);
    EXPECT_EQ(choice.port, nullptr);
    EXPECT_NE(choice.outcome.reason().find(std::string("\"") + setting + "\""), std::string::npos);
  }
  EXPECT_EQ(choosePrinterPort("lpt1").outcome.reason(),
            "cdinsert: CDINSERT_PRINTER=\"lpt1\" is not understood; use a device path "
            "(the default: /dev/usb/lp0), file:PATH, unix:PATH, pdf:PATH, png:PATH, cups:QUEUE or "
            "print:QUEUE");
}

// The virtual printer writes a file, never standard output.
TEST(ChoosePrinterPort, RefusesAPictureOnStandardOutput) {
  for (const char* setting : {"pdf:-", "png:-"}) {
    SCOPED_TRACE(setting);
    const PortChoice choice = choosePrinterPort(setting);
    EXPECT_EQ(choice.port, nullptr);
    EXPECT_EQ(choice.outcome.reason(), "cdinsert: CDINSERT_PRINTER=\"" + std::string(setting) +
                                           "\": the virtual printer writes a file; name one");
  }
}

// --help and the usage error read the same table.
TEST(PrinterForms, HelpListsEveryFormTheErrorNames) {
  const std::string help = printerFormsHelp();
  EXPECT_TRUE(help.starts_with("  unset or empty   /dev/usb/lp0, else /dev/lp0\n")) << help;
  for (const char* form :
       {"file:PATH", "unix:PATH", "pdf:PATH", "png:PATH", "cups:QUEUE", "print:QUEUE"}) {
    SCOPED_TRACE(form);
    // The line break, indent and trailing space make the form match only as a whole entry at the
    // start of a help line.
    EXPECT_NE(help.find("\n  " + std::string(form) + " "), std::string::npos) << help;
    EXPECT_NE(printerFormNames().find(form), std::string::npos);
  }
  EXPECT_NE(help.find("\n  /dev/...         that printer device\n"), std::string::npos) << help;
}

TEST(ChoosePrinterPort, ShowsControlBytesOfASettingHarmlessly) {
  const PortChoice choice = choosePrinterPort("x\x1b[2J\n");
  EXPECT_NE(choice.outcome.reason().find("\"x?[2J?\""), std::string::npos)
      << choice.outcome.reason();
}

TEST(ChoosePrinterPort, ARunThatNeverPrintsLeavesNothingBehind) {
  test::ScratchDir dir;
  for (const std::string& setting : {"file:" + dir.path("a.prn"), "pdf:" + dir.path("b.pdf"),
                                     "png:" + dir.path("c.png"), "unix:" + dir.path("d.sock"),
                                     dir.path("e"), std::string("cups:q"), std::string("print:")}) {
    SCOPED_TRACE(setting);
    PortChoice choice = choosePrinterPort(setting.c_str());
    ASSERT_NE(choice.port, nullptr);
    EXPECT_EQ(choice.port->finish(), "");
    // Destroys the port first, so that the check also covers what its destructor does.
    choice.port.reset();
    EXPECT_TRUE(dir.empty());
  }
  // With WNOHANG, a child still running would give 0 and an ended one its pid; -1 means there is
  // no child at all.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a renderer was started";
}

}  // namespace
}  // namespace cdinsert::ports
