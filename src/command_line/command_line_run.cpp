#include "command_line/command_line_run.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "command_line/card_preview.h"
#include "command_line/command_line_watch.h"
#include "command_line/exit_status.h"
#include "command_line/insert_job.h"
#include "command_line/insert_list.h"
#include "command_line/interrupt_signals.h"
#include "command_line/printer_choice.h"
#include "command_line/progress_line.h"
#include "command_line/report_line.h"
#include "command_line/track_list.h"
#include "errors/error_messages.h"
#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"
#include "print/printer_channel.h"
#include "tracks/input_text.h"

namespace cdinsert::command_line {

namespace {

void report(const std::string& line) {
  reportLine(std::string(kReportPrefix) + line);
}

int reportProblems(const Problems& problems) {
  for (const std::string& problem : problems.shown()) report(problem);
  if (problems.notShown() > 0) report("and " + std::to_string(problems.notShown()) + " more");
  report("nothing printed");
  return kInvalidStatus;
}

// The trap's words where it has them; the printer's other faults by name.
std::string faultWords(int16_t number) {
  if (const auto line = errors::errorMessageLine(number)) return std::string(*line);
  if (number == errors::kPrinterTimeOut) return "error 24 - Device timeout";
  if (number == errors::kPrinterIoError) return "error 57 - Device I/O error";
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
                std::size_t total, bool showProgress) {
  JobEnd end;
  CommandLineWatch watch(signals);
  PrinterChannel channel(watch, port);
  ProgressLine progress(showProgress ? STDERR_FILENO : -1, total);
  try {
    printInserts(channel, watch, inserts, progress);
  } catch (const errors::RaisedError& error) {
    // A printer wait that gave up for a break is the break's, not a failure.
    if (signals.signalNumber() == 0) end.error = error.number;
    end.signal = signals.signalNumber();
  } catch (const errors::ProgramEnd&) {
    end.signal = signals.signalNumber();
  }
  end.sent = progress.sent();
  progress.end();
  return end;
}

int reportJob(const JobEnd& end, ports::PortBase& port, std::size_t total) {
  // After a complete job: where it went; otherwise nothing of it stays.
  const std::string delivered = port.finish();
  // Handed to the port is not yet at the printer, the file or the scheduler.
  const std::size_t reached = port.bytesReached() ? end.sent : 0;
  if (end.signal != 0) {
    report(std::string("ended by SIG") + sigabbrev_np(end.signal) + " before the job was done; " +
           sentText(reached, total));
    // What the break left at the printer, e.g. a CUPS job that stays queued.
    if (!port.failureReason().empty())
      report("printer " + port.name() + ": " + port.failureReason());
    return kSignalStatusBase + end.signal;
  }
  if (end.error != 0) {
    report("the printer failed: " + faultWords(end.error));
    report("printer " + port.name() + ": " + port.failureReason());
    report(sentText(reached, total) + " before the failure");
    return kPrinterFailedStatus;
  }
  reportLine(delivered);
  return kPrintedStatus;
}

// Nothing has a pipeline wait to cut short in a preview: a signal ends the
// program as it would before any printing.
class PreviewWatch final : public PrintWatch {
 public:
  void checkBreak() override {}
  void beforePrinterWait() override {}
  void rowSent() override {}
};

// --preview: every card drawn on standard output, no printer touched.
int previewJob(InsertReading inserts, std::size_t total) {
  PreviewWatch watch;
  PreviewPort port;
  PrinterChannel channel(watch, port);
  ProgressLine progress(-1, total);
  printInserts(channel, watch, inserts, progress);
  if (port.written().ok()) return kPrintedStatus;
  report("cannot write to standard output: " + port.written().reason());
  return kFailedStatus;
}

// The input file that the run's output file is (the same device and inode),
// or "" when it is none of them: writing it would replace the input.
std::string inputWrittenOver(const InsertOptions& options, const char* printerSetting) {
  const std::string output = outputFileOf(options, printerSetting);
  struct stat out {};
  if (output.empty() || ::stat(output.c_str(), &out) != 0) return "";
  std::vector<std::string> inputs = options.tracks;
  if (options.from) inputs.push_back(*options.from);
  for (const std::string& input : inputs) {
    struct stat in {};
    if (input != "-" && ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
      return input;
  }
  return "";
}

// The reading of a run's inserts, made again for each pass over them.
class InsertSource {
 public:
  explicit InsertSource(const InsertOptions& options)
      : options_(options),
        quality_(options.draft ? PrintQuality::kDraft : PrintQuality::kNearLetterQuality),
        front_(frontRequest(options)) {}

  // Refuses (errors::Refusal) what stops the run before any insert is
  // read: a text that --front gives every insert, a file that cannot be
  // read, a track list that is refused, the options' insert.
  void open() {
    if (front_) checkFront("", "", *front_);
    if (!options_.tracks.empty()) {
      only_ =
          trackInsert(options_.tracks, {options_.title, options_.encoding, options_.times, front_});
    } else if (options_.from) {
      readCsv(*options_.from);
    } else {
      only_ = optionInsert(options_);
    }
  }

  InsertReading reading() const {
    if (!options_.from) return InsertReading(only_, quality_);
    return InsertReading(fileText_, *options_.from == "-" ? "standard input" : *options_.from,
                         quality_, front_);
  }

 private:
  void readCsv(const std::string& path) {
    tracks::InputText input = tracks::readInputFile(path, options_.encoding);
    if (!input.notice.empty()) report(input.notice);
    fileText_ = std::move(input.text);
  }

  const InsertOptions& options_;
  PrintQuality quality_;
  std::optional<FrontRequest> front_;
  Insert only_;
  std::string fileText_;
};

}  // namespace

int runCommandLine(const InsertOptions& options, const char* printerSetting) {
  if (const std::string input = inputWrittenOver(options, printerSetting); !input.empty())
    return reportProblems(Problems(
        "the output " + os::printable(outputFileOf(options, printerSetting), files::kNameShown) +
        " is the input file " + os::printable(input, files::kNameShown) +
        "; write the insert to another file"));
  InsertSource source(options);
  // The first reading is the one that tells of the nearest forms printed.
  std::optional<NearestFormTally> tally(std::in_place);
  try {
    source.open();
  } catch (const errors::Refusal& refusal) {
    return reportProblems(Problems(refusal.what()));
  }
  // Read twice: every insert checked before the first is printed.
  const InsertCount count = checkInserts(source.reading());
  if (!count.problems.empty()) return reportProblems(count.problems);
  if (const std::string nearest = tally->line(); !nearest.empty()) report(nearest);
  tally.reset();
  if (options.preview) return previewJob(source.reading(), count.inserts);
  // From here on a signal ends the run through its break, no longer at once.
  InterruptSignals signals;
  ports::PortChoice choice = choosePort(options, printerSetting, STDOUT_FILENO);
  if (!choice.port) {
    reportLine(choice.outcome.reason());
    return kInvalidStatus;
  }
  choice.port->watchBreaks(signals);
  const JobEnd end =
      printJob(*choice.port, signals, source.reading(), count.inserts, options.from.has_value());
  return reportJob(end, *choice.port, count.inserts);
}

}  // namespace cdinsert::command_line
