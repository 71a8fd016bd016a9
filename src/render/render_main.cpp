// cdinsert-render: the virtual printer. Reads an ESC/P stream and writes the
// sheets a 9-pin printer would print as PDF or PNG, at true scale.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "escp/interpreter.h"
#include "render/command_line.h"
#include "render/page_writer.h"
#include "render/paper.h"
#include "render/render_error.h"
#include "render/stream_input.h"
#include "render/typeface.h"

namespace {

using namespace cdinsert;

int renderStream(const render::Options& options) {
  const render::Paper& paper = render::localePaper();
  const render::Typeface typeface;
  render::StreamInput input(options.input);
  const auto writer = options.format == render::Format::kPdf
                          ? render::makePdfWriter(options.output, paper, typeface)
                          : render::makePngWriter(options.output, paper, typeface);
  escp::Interpreter printer(render::paperFeed(paper),
                            [&](const escp::Page& page) { writer->write(page); });
  for (auto block = input.next(); !block.empty(); block = input.next()) printer.feed(block);
  printer.finish();
  writer->finish();
  if (!input.stopped()) return 0;
  std::fputs("cdinsert-render: stopped by a signal; the sheets received so far are written\n",
             stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  render::Command command;
  try {
    command = render::parseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!command.help && command.options.output.empty() && isatty(STDOUT_FILENO)) {
      throw render::UsageError("will not write to a terminal; give -o OUT or redirect the output");
    }
  } catch (const render::UsageError& error) {
    std::fprintf(stderr, "cdinsert-render: %s (see cdinsert-render --help)\n", error.what());
    return 2;
  }
  if (command.help) {
    std::fputs(render::kHelpText, stdout);
    return 0;
  }
  std::setlocale(LC_PAPER, "");
  std::signal(SIGPIPE, SIG_IGN);  // a closed output shows as a write error instead
  int status = 1;
  try {
    status = renderStream(command.options);
  } catch (const render::RenderError& error) {
    std::fprintf(stderr, "cdinsert-render: %s\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fputs("cdinsert-render: out of memory\n", stderr);
  }
  render::releaseFontCaches();
  return status;
}
