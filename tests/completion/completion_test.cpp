// The bash completion, through its completion function as bash calls it at
// the end of a line: the options and printer forms of the program's own
// --help, the files each option takes (in files/), and the queues of a
// private CUPS scheduler.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "support/captured_run.h"
#include "support/private_cupsd.h"

namespace cdinsert::test {
namespace {

const std::string kFiles = std::string(COMPLETION_TEST_FOLDER) + "/files";
const std::vector<std::string> kEveryFile = {"Surfer Rosa.cue", "album",     "card.pdf", "card.png",
                                             "inserts.csv",     "live.flac", "mix.m3u",  "mix.m3u8",
                                             "notes.txt",       "song.MP3",  "song.opus"};

// What completing `line` in the fixture folder offers, sorted.
std::vector<std::string> complete(const std::string& line, std::vector<std::string> env = {}) {
  env.push_back(std::string("PATH=") + CDINSERT_FOLDER + ":" + std::getenv("PATH"));
  const CapturedRun run =
      runWithoutTerminal({BASH_PROGRAM, std::string(COMPLETION_TEST_FOLDER) + "/complete_line.bash",
                          BASH_COMPLETION_SCRIPT, COMPLETION_SCRIPT, kFiles, line},
                         env);
  EXPECT_TRUE(run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0)
      << line << ": " << describeStatus(run.status) << "\n"
      << run.err;
  EXPECT_EQ(run.err, "") << line;
  std::vector<std::string> offered;
  std::istringstream lines(run.out);
  for (std::string entry; std::getline(lines, entry);) offered.push_back(entry);
  std::sort(offered.begin(), offered.end());
  return offered;
}

struct Case {
  std::string line;
  std::vector<std::string> offered;
};

// Options from --help; each option's values: the files it reads (folders
// always, to go into), the files of the form's kind after pdf: and png:,
// nothing for a text.
TEST(Completion, OptionsAndTheFilesEachOptionTakes) {
  const std::vector<Case> cases = {
      {"cdinsert --pr", {"--preview", "--printer", "--printers"}},
      {"cdinsert --draft --ti", {"--times", "--title"}},
      {"cdinsert --title ", {}},
      {"cdinsert --title=", {}},
      {"cdinsert --tracks ",
       {"Surfer Rosa.cue", "album", "live.flac", "mix.m3u", "mix.m3u8", "song.MP3", "song.opus"}},
      {"cdinsert --tracks=mi", {"mix.m3u", "mix.m3u8"}},
      {"cdinsert --title X --from ", {"album", "inserts.csv"}},
      {"cdinsert --title X -o ", kEveryFile},
      {"cdinsert --printer pdf:", {"album", "card.pdf"}},
      {"cdinsert --printer=png:c", {"card.png"}},
      {"cdinsert --printer file:no", {"notes.txt"}},
      {"cdinsert --printer p", {"pdf:", "png:", "print:"}},
  };
  for (const Case& c : cases) EXPECT_EQ(complete(c.line), c.offered) << c.line;
}

// Every option --help names, once; the printer forms --help lists.
TEST(Completion, EveryOptionAndPrinterFormOfTheHelp) {
  const std::vector<std::string> options = complete("cdinsert ");
  for (const char* option : {"--help", "--version", "--printers", "--title", "--line", "--from",
                             "--tracks", "--times", "--preview", "--draft", "--printer", "-o"})
    EXPECT_EQ(std::count(options.begin(), options.end(), option), 1) << option;
  const std::vector<std::string> forms = complete("cdinsert --printer ");
  for (const char* form : {"file:", "unix:", "pdf:", "png:", "cups:", "print:"})
    EXPECT_EQ(std::count(forms.begin(), forms.end(), form), 1) << form;
}

// cups: for a raw queue and an ESC/P driver's, print: for every queue with
// a driver; what follows the colon is what bash puts in place.
TEST(Completion, QueuesThatPrintListsForEachForm) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("raw", "take"));
  ASSERT_TRUE(cupsd.addQueue("laser", "take", QueueDriver::kPostScript));
  ASSERT_TRUE(cupsd.addQueue("dot", "take", QueueDriver::kEpson9Pin));
  const std::vector<Case> cases = {
      {"cdinsert --printer cups:", {"dot", "raw"}},
      {"cdinsert --printer print:", {"dot", "laser"}},
      {"cdinsert --title X --printer=print:la", {"laser"}},
      {"cdinsert --printer cups:la", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(complete(c.line, cupsd.environment()), c.offered) << c.line;
}

TEST(Completion, NoQueuesWithoutAScheduler) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  std::vector<std::string> env = cupsd.environment();
  env.push_back("CUPS_SERVER=" + cupsd.folder() + "/nobody.sock");
  EXPECT_EQ(complete("cdinsert --printer print:", env), std::vector<std::string>{});
}

}  // namespace
}  // namespace cdinsert::test
