// cdinsert: prints the tray insert of a CD jewel case on an ESC/P printer.
// With no argument it runs the dialogue; the insert options print without it.
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/arguments.h"
#include "command_line/command_line_run.h"
#include "command_line/exit_status.h"
#include "command_line/report_line.h"
#include "console/break_request.h"
#include "console/console.h"
#include "dialogue/dialogue_flow.h"
#include "errors/error_numbers.h"
#include "os/signals.h"
#include "os/standard_descriptors.h"
#include "ports/cups_module.h"
#include "ports/printer_ports.h"
#include "terminal/monotonic_clock.h"
#include "terminal/posix_terminal.h"

namespace {

using namespace cdinsert;

// Shared by --help, which puts it first on standard output, and usageError, which prints it after
// the problem on standard error.
constexpr const char* kUsage =
    "usage: cdinsert [--help | --version | --printers]\n"
    "       cdinsert [--draft] --title TEXT [--line TEXT]... [--printer SPEC|-o FILE]\n"
    "       cdinsert [--draft] --from FILE.csv [--encoding NAME] [--printer SPEC|-o FILE]\n"
    "       cdinsert [--draft] --tracks FILE|FOLDER... [--times] [--title TEXT]\n"
    "                [--encoding NAME] [--printer SPEC|-o FILE]\n"
    "       (--preview in place of --printer or -o: the card as text, not printed;\n"
    "       --front with any of them: each insert's front card too)\n";
// Ends on the line that introduces CDINSERT_PRINTER, because dispatch appends
// ports::printerFormsHelp() right after it and then kHelpEnd; text added at the end here would
// come between that line and the forms.
constexpr const char* kHelpStart =
    "\n"
    "Prints the tray insert of a CD jewel case (the back card with its two spine\n"
    "strips) on an Epson ESC/P dot-matrix printer. It asks for the print quality,\n"
    "the spine title and up to two cover lines, then prints a framed, true-to-size\n"
    "insert with cut and fold marks.\n"
    "\n"
    "Without the dialogue and without a terminal:\n"
    "  --title TEXT     the spine title (44 bytes at most, 22 for large type)\n"
    "  --line TEXT      a cover line, up to 58 of them (44 bytes at most; a line\n"
    "                   over 22 puts every line at normal width, not large type;\n"
    "                   over 29 rows, two columns of elite type)\n"
    "  --from FILE.csv  one insert per record: title,line1,...,line58 (- for stdin)\n"
    "  --tracks FILE    the title and track list of a cue sheet (.cue), a playlist\n"
    "                   (.m3u, .m3u8), a folder of audio files (their tags), or\n"
    "                   an audio file holding its cue sheet; given again, the\n"
    "                   next disc of a set on the same card; --title overrides\n"
    "                   the title\n"
    "  --times          each track's length at the end of its row\n"
    "  --encoding NAME  the --from or --tracks file's encoding (any iconv name);\n"
    "                   else UTF-8, or Windows-1252 for a file that is not UTF-8\n"
    "  --front          each insert's front card too, on a page after its tray card\n"
    "  --front-title TEXT, --front-performer TEXT\n"
    "                   the front card's title (the spine title, or a track list's\n"
    "                   disc title) and performer (a track list's disc performer)\n"
    "  --preview        draw the card as text on standard output; print nothing\n"
    "  --draft          draft quality; near letter quality otherwise\n"
    "  --printer SPEC   any form of CDINSERT_PRINTER, overriding it\n"
    "  -o FILE          FILE.pdf or FILE.png through the virtual printer, any\n"
    "                   other FILE the raw stream; - the raw stream on stdout\n"
    "Texts are UTF-8 and must fit code page 437. Exit status: 0 printed,\n"
    "2 usage or invalid text (nothing printed), 3 the printer failed,\n"
    "128+N ended by signal N (SIGINT, SIGTERM, SIGHUP).\n"
    "\n"
    "Examples:\n"
    "  cdinsert --title \"Summer Mix\" --line \"Side A\" -o card.pdf\n"
    "  cdinsert --tracks \"Surfer Rosa.cue\" --preview\n"
    "  cdinsert --tracks \"Surfer Rosa.cue\" --front -o pair.pdf\n"
    "  cdinsert --tracks \"Surfer Rosa.cue\" --printer cups:epson\n"
    "  cdinsert --tracks ~/Music/Doolittle/ --times -o card.pdf\n"
    "  cdinsert --tracks CD1/ --tracks CD2/ --times --preview\n"
    "\n"
    "The printer is chosen with the environment variable CDINSERT_PRINTER:\n";
constexpr const char* kHelpEnd =
    "--printers lists the CUPS destinations and the CDINSERT_PRINTER value of each.\n"
    "\n"
    "In the dialogue, Ctrl-\\ (Ctrl-Break) ends cdinsert at any time.\n"
    "See man cdinsert and the README.\n";

// Picks out the errors for which runOnTerminal asks the port for its failure reason; another
// number adds no such line there.
bool isPrinterError(int16_t number) {
  return number == errors::kPrinterTimeOut || number == errors::kPrinterOutOfPaper ||
         number == errors::kPrinterIoError;
}

// Status 1 and a line on standard error when what went to standard output
// could not be written.
int outputStatus() {
  // Standard output may be buffered, so a failed write can show only at the flush; ferror also
  // catches one that failed earlier, when nothing is left to flush.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kPrintedStatus;
  // errno may be 0 when only the stream's error flag tells of the failure; EIO then stands in, so
  // that the line does not give the text for success as its reason.
  reportLine(std::string(kReportPrefix) +
             "cannot write to standard output: " + std::strerror(errno != 0 ? errno : EIO));
  return kFailedStatus;
}

// --help and --version: their text on standard output.
int writeOutput(const char* text) {
  // Clears a value left by an earlier call, which outputStatus would otherwise give as the reason
  // for a failed write.
  errno = 0;
  std::fputs(text, stdout);
  return outputStatus();
}

// The listing's own failures are told by the module; one of standard output here.
int listPrinters() {
  const int status = ports::listPrintersThroughModule(stdout, stderr);
  // An error flag on the stream outweighs the module's own status: outputStatus reports it and
  // returns kFailedStatus.
  return std::ferror(stdout) ? outputStatus() : status;
}

int usageError(const std::string& problem) {
  // The problem goes in through %s, so a percent sign in it is printed as it stands. kUsage ends
  // in a newline, which puts the hint on a line of its own.
  std::fprintf(stderr, "cdinsert: %s\n%sTry 'cdinsert --help'.\n", problem.c_str(), kUsage);
  return kInvalidStatus;
}

// Runs the dialogue with the terminal held only inside the inner block. The error is declared
// outside it, so that the printer's report can be written once the terminal has been given back.
int runOnTerminal(ports::PortBase& port) {
  int16_t error = 0;
  {
    // Declared in this order so that they go in the reverse one: the
    // terminal is given back, and with it the signal handlers that set the
    // break request, before the request goes away.
    console::BreakRequest breakRequest;
    terminal::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
    terminal::MonotonicClock clock;
    clock.watch(terminal);
    console::Console console(terminal, terminal, clock, breakRequest);
    port.watchBreaks(terminal);
    error = runProgram(console, port, ports::printerFormNames());
  }
  // The port's reason is added only for the three printer errors, and only when it has one;
  // finish() is called either way.
  if (isPrinterError(error) && !port.failureReason().empty())
    reportLine("cdinsert: printer " + port.name() + ": " + port.failureReason());
  reportLine(port.finish());
  return kPrintedStatus;
}

// Checks the printer choice before the terminal: with an unusable CDINSERT_PRINTER and no
// terminal, the user is told about the printer and the status is kInvalidStatus, not
// kFailedStatus.
int runDialogue() {
  std::setlocale(LC_CTYPE, "");
  ports::PortChoice choice = ports::choosePrinterPort(std::getenv("CDINSERT_PRINTER"));
  if (!choice.port) {
    reportLine(choice.outcome.reason());
    return kInvalidStatus;
  }
  if (const std::optional<std::string> problem =
          terminal::PosixTerminal::checkTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    reportLine(*problem);
    return kFailedStatus;
  }
  return runOnTerminal(*choice.port);
}

// The order of the checks matters: help and version answer before the parser's problem is looked
// at, and a problem returns before signal handling is set up or a printer chosen.
int dispatch(const std::vector<std::string_view>& arguments) {
  const command_line::ParsedArguments parsed = command_line::parseArguments(arguments);
  // The inner parentheses make the first addition one with a std::string; kUsage + kHelpStart
  // would add two pointers, which does not compile. The joined string lives until writeOutput
  // returns, so the pointer from c_str() stays valid throughout.
  if (parsed.action == command_line::Action::kHelp)
    return writeOutput((kUsage + (kHelpStart + ports::printerFormsHelp()) + kHelpEnd).c_str());
  if (parsed.action == command_line::Action::kVersion)
    return writeOutput("cdinsert " CDINSERT_VERSION "\n");
  if (!parsed.problem.empty()) return usageError(parsed.problem);
  // A reader that went away is an error of the run. Where the run may write
  // a file of its own, whatever signal ends the program (SIGKILL aside), no
  // temporary of it stays behind; the listing and the preview write none.
  const bool writesFiles =
      parsed.action != command_line::Action::kPrinters &&
      !(parsed.action == command_line::Action::kInsert && parsed.options.preview);
  // Stays in force until dispatch returns, so it covers whichever run follows. --printers and an
  // insert with --preview get kWritesOnly; the dialogue and an insert without --preview get
  // kWritesAndWayOut.
  const os::SignalHandling signals(writesFiles ? os::SignalHandling::Scope::kWritesAndWayOut
                                               : os::SignalHandling::Scope::kWritesOnly);
  if (parsed.action == command_line::Action::kPrinters) return listPrinters();
  if (parsed.action == command_line::Action::kDialogue) return runDialogue();
  return command_line::runCommandLine(parsed.options, std::getenv("CDINSERT_PRINTER"));
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything here opens a descriptor: the system hands out the lowest free number, so
  // with standard output closed a newly opened file could become descriptor 1 and receive the text
  // printed there.
  os::holdClosedStandardDescriptors();
  try {
    // The views point into argv, which lasts as long as main, so the parsed arguments may refer to
    // them during the whole run.
    return dispatch(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    // By now the stack of dispatch is unwound: a terminal held by runOnTerminal has been given
    // back before this line is written.
    reportLine(std::string("cdinsert: internal error: ") + failure.what());
    return kInternalErrorStatus;
  }
}
