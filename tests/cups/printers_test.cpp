// cdinsert --printers against a private CUPS scheduler.
#include <sys/wait.h>

#include <utility>

#include "support/captured_run.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

// Each queue with only the routes that print on it: the raw stream for a
// raw queue and an ESC/P printer's driver, which pass it on as it is; the
// PDF wherever a driver prints it, never on a raw queue, whose printer
// would get the PDF's bytes.
TEST(Printers, ListsEachDestinationWithStateDefaultAndSetting) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("dotty", "take", QueueDriver::kEpson9Pin));
  ASSERT_TRUE(cupsd.addQueue("epson", "take"));
  ASSERT_TRUE(cupsd.addQueue("laser", "take", QueueDriver::kPdf));
  ASSERT_TRUE(cupsd.addQueue("ps", "take", QueueDriver::kPostScript));
  cupsd.client("lpadmin", {"-d", "laser"});
  cupsd.client("cupsdisable", {"epson"});
  const CapturedRun run = runWithoutTerminal({kProgram, "--printers"}, cupsd.environment());
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  EXPECT_EQ(run.out,
            "dotty: idle; CDINSERT_PRINTER=cups:dotty or print:dotty\n"
            "epson: stopped; CDINSERT_PRINTER=cups:epson\n"
            "laser (default): idle; CDINSERT_PRINTER=print:laser\n"
            "ps: idle; CDINSERT_PRINTER=print:ps\n");
  EXPECT_EQ(run.err, "");
}

TEST(Printers, SaysSoWhenThereAreNone) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  const CapturedRun run = runWithoutTerminal({kProgram, "--printers"}, cupsd.environment());
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  EXPECT_EQ(run.out, "No CUPS destinations: add a queue with lpadmin (see the README).\n");
}

// A listing that cannot be written: standard output full, or closed (where
// the scheduler's socket would have taken its number and the listing).
TEST(Printers, StatusOneAndTheReasonWhenTheListingCannotBeWritten) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("epson", "take"));
  for (const auto& [redirect, reason] : {std::pair{">/dev/full", "No space left on device"},
                                         std::pair{">&-", "Bad file descriptor"}}) {
    // The shell takes the argument after the script as $0, so kProgram arrives there without being
    // pasted into the script. With exec the program replaces the shell and inherits the
    // redirection, and the status read below is its own.
    const CapturedRun run = runWithoutTerminal(
        {"/bin/sh", "-c", std::string("exec \"$0\" --printers ") + redirect, kProgram},
        cupsd.environment());
    ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
    EXPECT_EQ(WEXITSTATUS(*run.status), 1) << redirect;
    EXPECT_EQ(run.err, std::string("cdinsert: cannot write to standard output: ") + reason + "\n");
  }
}

TEST(Printers, OneLineAndStatusOneWithoutAScheduler) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  std::vector<std::string> env = cupsd.environment();
  // The private scheduler is still running; only the socket path given to the program leads to
  // nobody.
  env.push_back("CUPS_SERVER=" + cupsd.folder() + "/nobody.sock");
  const CapturedRun run = runWithoutTerminal({kProgram, "--printers"}, env);
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("cdinsert: the CUPS scheduler at " + cupsd.folder() +
                                  "/nobody.sock cannot be reached"))
      << run.err;
  // The first newline must also be the last character, which makes the message one line. An empty
  // text would pass too, since npos equals size() - 1 wrapped round; the check of the opening
  // words rules that out.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace
}  // namespace cdinsert::test
