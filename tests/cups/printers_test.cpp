// cdinsert --printers against a private CUPS scheduler.
#include <sys/wait.h>

#include <utility>

#include "support/captured_run.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

TEST(Printers, ListsEachDestinationWithStateDefaultAndSetting) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("epson", "take"));
  ASSERT_TRUE(cupsd.addQueue("laser", "take", true));
  // Makes laser the default destination, which the listing marks with "(default)".
  cupsd.client("lpadmin", {"-d", "laser"});
  // Stops the queue without removing it, so that the listing has one stopped and one idle printer.
  cupsd.client("cupsdisable", {"epson"});
  const CapturedRun run = runWithoutTerminal({kProgram, "--printers"}, cupsd.environment());
  // The exit code below has a meaning only for a process that ended by itself, so a missing status
  // or a death by signal must end the test here.
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  EXPECT_EQ(run.out,
            "epson: stopped; CDINSERT_PRINTER=cups:epson or print:epson\n"
            "laser (default): idle; CDINSERT_PRINTER=cups:laser or print:laser\n");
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
