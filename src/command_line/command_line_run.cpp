#include "command_line/command_line_run.h"

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line/command_line_watch.h"
#include "command_line/exit_status.h"
#include "command_line/insert_job.h"
#include "command_line/insert_list.h"
#include "command_line/interrupt_signals.h"
#include "command_line/printer_choice.h"
#include "command_line/progress_line.h"
#include "print/printer_channel.h"
#include "services/error_messages.h"

namespace cdinsert::command_line {

namespace {

void reportLine(const std::string& line) {
  std::fprintf(stderr, "cdinsert: %s\n", line.c_str());
}

int reportProblems(const Problems& problems) {
  for (const std::string& problem : problems.shown()) reportLine(problem);
  if (problems.notShown() > 0) reportLine("and " + std::to_string(problems.notShown()) + " more");
  reportLine("nothing printed");
  return kInvalidStatus;
}

// The trap's words where it has them; the printer's other faults by name.
std::string faultWords(int16_t number) {
  if (const auto line = errorMessageLine(number)) return std::string(*line);
  if (number == kPrinterTimeOut) return "error 24 - Device timeout";
  if (number == kPrinterIoError) return "error 57 - Device I/O error";
  return "error " + std::to_string(number);
}

std::string sentText(std::size_t sent, std::size_t total) {
  return std::to_string(sent) + " of " + std::to_string(total) +
         (total == 1 ? " insert" : " inserts") + " sent";
}

// How one job ended.
struct JobEnd {
  std::size_t sent = 0;
  int16_t error = 0;  // the printer's error, or 0
  int signal = 0;     // the signal that ended it, or 0
};

JobEnd printJob(ports::PortBase& port, InterruptSignals& signals, InsertReading inserts,
                std::size_t total, bool draft, bool showProgress) {
  JobEnd end;
  CommandLineWatch watch(signals);
  PrinterChannel channel(watch, port);
  ProgressLine progress(showProgress ? STDERR_FILENO : -1, total);
  // Checked before the job: every one read is good.
  const NextInsert next = [&]() -> std::optional<InsertText> {
    std::optional<InsertCheck> check = inserts();
    if (!check) return std::nullopt;
    return std::move(check->insert);
  };
  try {
    printInserts(channel, watch, next, draft, [&](std::size_t count) {
      end.sent = count;
      progress.sent(count);
    });
  } catch (const RaisedError& error) {
    // A printer wait that gave up for a break is the break's, not a failure.
    if (signals.signalNumber() == 0) end.error = error.number;
    end.signal = signals.signalNumber();
  } catch (const ProgramEnd&) {
    end.signal = signals.signalNumber();
  }
  progress.end();
  return end;
}

int reportJob(const JobEnd& end, ports::PortBase& port, std::size_t total) {
  // After a complete job: where it went; otherwise nothing of it stays.
  const std::string delivered = port.finish();
  // Handed to the port is not yet at the printer, the file or the scheduler.
  const std::size_t reached = port.bytesReached() ? end.sent : 0;
  if (end.signal != 0) {
    reportLine(std::string("ended by SIG") + sigabbrev_np(end.signal) +
               " before the job was done; " + sentText(reached, total));
    // What the break left at the printer, e.g. a CUPS job that stays queued.
    if (!port.failureReason().empty())
      reportLine("printer " + port.name() + ": " + port.failureReason());
    return kSignalStatusBase + end.signal;
  }
  if (end.error != 0) {
    reportLine("the printer failed: " + faultWords(end.error));
    reportLine("printer " + port.name() + ": " + port.failureReason());
    reportLine(sentText(reached, total) + " before the failure");
    return kPrinterFailedStatus;
  }
  if (!delivered.empty()) std::fprintf(stderr, "%s\n", delivered.c_str());
  return kPrintedStatus;
}

}  // namespace

int runCommandLine(const InsertOptions& options, const char* printerSetting) {
  FileText file;
  if (options.from) file = readWholeFile(*options.from);
  if (!file.problem.empty()) return reportProblems(Problems(file.problem));
  const std::string source = options.from == "-" ? "standard input" : options.from.value_or("");
  // Read twice: every insert checked before the first is printed.
  const auto inserts = [&] {
    return options.from ? csvInserts(file.text, source) : optionInsert(options);
  };
  const InsertCount count = checkInserts(inserts());
  if (!count.problems.empty()) return reportProblems(count.problems);
  // From here on a signal ends the run through its break, no longer at once.
  InterruptSignals signals;
  ports::PortChoice choice = choosePort(options, printerSetting, STDOUT_FILENO);
  if (!choice.port) {
    std::fprintf(stderr, "%s\n", choice.error.c_str());
    return kInvalidStatus;
  }
  choice.port->watchBreaks(signals);
  const JobEnd end = printJob(*choice.port, signals, inserts(), count.inserts, options.draft,
                              options.from.has_value());
  return reportJob(end, *choice.port, count.inserts);
}

}  // namespace cdinsert::command_line
