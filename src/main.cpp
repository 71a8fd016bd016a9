// cdinsert: prints the tray insert of a CD jewel case on an ESC/P printer.
#include <unistd.h>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "dialogue/dialogue_flow.h"
#include "platform/monotonic_clock.h"
#include "platform/ports/cups_printers.h"
#include "platform/ports/printer_ports.h"
#include "platform/posix_terminal.h"
#include "services/console.h"
#include "services/errors.h"

namespace {

using namespace cdinsert;

constexpr int kUsageStatus = 2;
constexpr int kNoTerminalStatus = 1;
constexpr int kInternalErrorStatus = 70;

constexpr const char* kUsage = "usage: cdinsert [--help | --version | --printers]\n";
constexpr const char* kHelpStart =
    "usage: cdinsert [--help | --version | --printers]\n"
    "\n"
    "Prints the tray insert of a CD jewel case (the back card with its two spine\n"
    "strips) on an Epson ESC/P dot-matrix printer. It asks for the print quality,\n"
    "the spine title and up to two cover lines, then prints a framed, true-to-size\n"
    "insert with cut and fold marks. Ctrl-\\ (Ctrl-Break) ends it at any time.\n"
    "\n"
    "The printer is chosen with the environment variable CDINSERT_PRINTER:\n";
constexpr const char* kHelpEnd =
    "--printers lists the CUPS destinations and the CDINSERT_PRINTER value of each.\n"
    "\n"
    "See man cdinsert and the README.\n";

bool isPrinterError(int16_t number) {
  return number == kPrinterTimeOut || number == kPrinterOutOfPaper || number == kPrinterIoError;
}

// Returns the exit status when the command line asks for something other
// than a run, or -1 for a run.
int handleCommandLine(int argc, char** argv) {
  if (argc == 1) return -1;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs((kHelpStart + platform::printerFormsHelp() + kHelpEnd).c_str(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--printers") == 0)
    return platform::listCupsPrinters(stdout, stderr);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("cdinsert " CDINSERT_VERSION);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return kUsageStatus;
}

void reportLine(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

int runOnTerminal(platform::SystemPrinterPort& port) {
  int16_t error = 0;
  {
    platform::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
    platform::MonotonicClock clock;
    clock.watch(terminal);
    Console console(terminal, terminal, clock);
    port.watchBreaks(terminal);
    // Gives the terminal back, and with it the signal handlers that point at
    // the console's break request, before the console goes away.
    struct RestoreFirst {
      platform::PosixTerminal& terminal;
      ~RestoreFirst() { terminal.restore(); }
    } restoreFirst{terminal};
    error = runProgram(console, port, platform::printerFormNames());
  }
  if (isPrinterError(error) && !port.failureReason().empty())
    reportLine("cdinsert: printer " + port.name() + ": " + port.failureReason());
  reportLine(port.finish());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = handleCommandLine(argc, argv);
  if (status >= 0) return status;

  std::setlocale(LC_CTYPE, "");
  platform::PortChoice choice = platform::choosePrinterPort(std::getenv("CDINSERT_PRINTER"));
  if (!choice.port) {
    reportLine(choice.error);
    return kUsageStatus;
  }
  const std::string problem = platform::PosixTerminal::checkTerminal(STDIN_FILENO, STDOUT_FILENO);
  if (!problem.empty()) {
    reportLine(problem);
    return kNoTerminalStatus;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // A file write past the size limit fails (EFBIG) rather than ending the
  // program; an inherited "ignore" for SIGCHLD would hide the renderer's status.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  try {
    return runOnTerminal(*choice.port);
  } catch (const std::exception& failure) {
    reportLine(std::string("cdinsert: internal error: ") + failure.what());
    return kInternalErrorStatus;
  }
}
