// cdinsert-render: the virtual printer. Reads an ESC/P stream and writes the
// sheets a 9-pin printer would print as PDF or PNG, at true scale.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "escp/interpreter.h"
#include "os/signals.h"
#include "os/write_all.h"
#include "render/output_file.h"
#include "render/page_painter.h"
#include "render/page_writer.h"
#include "render/render_error.h"
#include "render/render_options.h"
#include "render/sheet_margins.h"
#include "render/stream_input.h"
#include "render/typeface.h"

namespace {

using namespace cdinsert;

constexpr int kMappedBlock = 64 * 1024;

void throwIfStopped(const render::StreamInput& input, const render::Options& options) {
  if (input.stopped()) {
    throw render::RenderError(render::outputName(options.output) +
                              ": not written: stopped by a signal");
  }
}

// Whether the stream's writer confirmed, on `fd`, that the stream is whole:
// a writer that died closed it without the byte.
bool confirmedWhole(int fd) {
  unsigned char byte;
  ssize_t got;
  do {
    got = read(fd, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1;
}

// Tells the stream's writer, on the descriptor that confirmed the stream,
// which file was put in place last, so that it can name them all. The files
// are in place: a writer that has gone changes nothing.
void tellLastFile(int fd, const std::string& name) {
  [[maybe_unused]] const os::Outcome told = os::writeAll(fd, name.data(), name.size());
}

// Every sheet is drawn into files that stay temporaries until the stream has
// ended and the last sheet is written; only then are they all put in place.
void renderStream(const render::Options& options) {
  const render::Paper& paper = options.paper ? *options.paper : paper::localePaper();
  const render::Typeface typeface(render::draftGrid());
  render::StreamInput input(options.input);
  const auto writer = options.format == render::Format::kPdf
                          ? render::makePdfWriter(options.output, paper, typeface)
                          : render::makePngWriter(options.output, paper, typeface);
  int sheets = 0;
  escp::Interpreter printer(render::paperFeed(paper), [&](const escp::Page& page) {
    // A block of input may hold many sheets: a stop is seen between them.
    throwIfStopped(input, options);
    writer->write(page);
    ++sheets;
  });
  for (auto block = input.next(); !block.empty(); block = input.next()) printer.feed(block);
  throwIfStopped(input, options);
  printer.finish();
  writer->finish();
  if (sheets == 0) throw render::RenderError("nothing to print");
  throwIfStopped(input, options);
  if (options.completeFd >= 0 && !confirmedWhole(options.completeFd)) {
    throw render::RenderError(render::outputName(options.output) +
                              ": not written: the stream was abandoned");
  }
  writer->commit();
  if (options.completeFd >= 0) {
    tellLastFile(options.completeFd, options.format == render::Format::kPng
                                         ? render::numberedPath(options.output, sheets)
                                         : options.output);
  }
}

void show(const char* text) {
  render::OutputFile out("");
  out.write(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  out.commit();
}

void run(const render::Command& command) {
  if (command.help) return show(render::kHelpText);
  if (command.version) return show(render::kVersionText);
  renderStream(command.options);
}

}  // namespace

int main(int argc, char** argv) {
  // Each sheet's encoder takes and gives back blocks of 64 kB (zlib's
  // window and tables); from the heap, later small blocks would pin them
  // there and a job of many sheets would grow by megabytes. Mapped, they
  // go back whole: a job holds the memory of one sheet.
  mallopt(M_MMAP_THRESHOLD, kMappedBlock);
  render::Command command;
  try {
    command = render::parseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!command.help && !command.version && command.options.output.empty() &&
        isatty(STDOUT_FILENO)) {
      throw render::UsageError("will not write to a terminal; give -o OUT or redirect the output");
    }
  } catch (const render::UsageError& error) {
    std::fprintf(stderr, "cdinsert-render: %s (see cdinsert-render --help)\n", error.what());
    return 2;
  }
  // A closed output, or a file past its size limit, shows as a write error;
  // whatever other signal ends a rendering (SIGKILL aside), the sheets'
  // temporaries go first. The stop signals end the run in order instead.
  const bool rendering = !command.help && !command.version;
  const os::SignalHandling signals(rendering ? os::SignalHandling::Scope::kWritesAndWayOut
                                             : os::SignalHandling::Scope::kWritesOnly);
  int status = 1;
  try {
    run(command);
    status = 0;
  } catch (const render::RenderError& error) {
    std::fprintf(stderr, "cdinsert-render: %s\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fputs("cdinsert-render: out of memory\n", stderr);
  }
  render::releaseFontCaches();
  return status;
}
