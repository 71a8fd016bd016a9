// Each CUPS route only where it prints, through the whole program on a
// private scheduler: the raw stream to a raw queue or an ESC/P printer's
// driver, the PDF to any queue with a driver; the wrong one refused at the
// first look at the queue, before a job is made, naming the route that
// works. A job is named after its (first) insert's title.
#include <sys/wait.h>

#include <fstream>

#include "support/captured_run.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

constexpr int kPrinterFailed = 3;

std::size_t jobsMade(const PrivateCupsd& cupsd) {
  const std::string log = cupsd.accessLog();
  std::size_t made = 0;
  for (std::size_t at = 0; (at = log.find("Create-Job", at)) != std::string::npos; ++at) ++made;
  return made;
}

struct RouteCase {
  std::vector<std::string> args;  // after the program's name
  int status;
  std::string told;   // the line on standard error that matters
  const char* queue;  // the queue that prints it, with the job's title; or none
  const char* title;
};

TEST(CupsRoutes, EachRouteTakesOnlyTheQueuesThatPrintWhatItSends) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("raw", "take"));
  ASSERT_TRUE(cupsd.addQueue("dotty", "take", QueueDriver::kEpson9Pin));
  ASSERT_TRUE(cupsd.addQueue("ps", "take", QueueDriver::kPostScript));
  ASSERT_TRUE(cupsd.addQueue("writer", "take", QueueDriver::kPdfWriter));
  cupsd.client("lpadmin", {"-d", "writer"});
  const std::string csv = cupsd.folder() + "/two.csv";
  std::ofstream(csv) << "Side One,a\nSide Two,b\n";
  const std::string wrongDriver =
      " not an ESC/P printer, which would not print the raw ESC/P stream: ";
  const RouteCase cases[] = {
      {{"--title", "Caf\xc3\xa9 Noir", "--printer", "cups:raw"},
       0,
       "cdinsert: job 1 on raw: printed\n",
       "raw",
       "Caf\xc3\xa9 Noir"},
      {{"--from", csv, "--printer", "cups:dotty"},
       0,
       "cdinsert: job 2 on dotty: 2 inserts printed\n",
       "dotty",
       "Side One"},
      {{"--title", "T", "--printer", "print:raw"},
       kPrinterFailed,
       "cdinsert: printer print:raw: queue raw is a raw queue, which would hand the PDF to the "
       "printer as it is: CDINSERT_PRINTER=cups:raw prints on it\n",
       nullptr,
       nullptr},
      {{"--title", "T", "--printer", "cups:ps"},
       kPrinterFailed,
       "cdinsert: printer cups:ps: queue ps has a driver for Generic PostScript Printer," +
           wrongDriver + "CDINSERT_PRINTER=print:ps prints on it\n",
       nullptr,
       nullptr},
      {{"--title", "T", "--printer", "cups:"},
       kPrinterFailed,
       "cdinsert: printer cups:writer: queue writer has a driver for Generic CUPS-PDF Printer "
       "(w/ options)," +
           wrongDriver + "CDINSERT_PRINTER=print:writer prints on it\n",
       nullptr,
       nullptr},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    const std::size_t before = jobsMade(cupsd);
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CapturedRun run = runWithoutTerminal(argv, cupsd.environment());
    ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
    EXPECT_EQ(WEXITSTATUS(*run.status), c.status) << run.err;
    EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    if (c.queue) {
      EXPECT_EQ(cupsd.jobTitle(c.queue), std::string(c.title) + "\n");
    } else {
      EXPECT_EQ(jobsMade(cupsd), before) << "a job was made";
      EXPECT_NE(run.err.find("cdinsert: 0 of 1 insert sent before the failure\n"),
                std::string::npos)
          << run.err;
    }
  }
}

}  // namespace
}  // namespace cdinsert::test
