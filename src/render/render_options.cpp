/*
 * Turns the command line into a Command and holds the help and version texts. Parser walks the
 * arguments once, left to right, storing each value as it is met, and settles the format only
 * after the last one, since it can depend on the output name wherever -o stands. A command line it
 * cannot follow ends in UsageError at the first fault found. Within the options an empty path
 * stands for standard input or output, which is what - becomes.
 */
#include "render/render_options.h"

#include <cctype>
#include <optional>

namespace cdinsert::render {

const char* const kHelpText =
    "Usage: cdinsert-render [--pdf|--png] [-o OUT] [--paper A4|Letter]\n"
    "                       [--complete-fd N] [FILE]\n"
    "       cdinsert-render --help | --version\n"
    "\n"
    "Renders an ESC/P printer stream, such as cdinsert sends or a file: port\n"
    "captures, as an Epson-compatible 9-pin printer with the PC character table\n"
    "would print it, at true scale.\n"
    "\n"
    "  FILE       the stream; standard input when absent or -\n"
    "  --pdf      write a PDF, one page for every sheet\n"
    "  --png      write a grayscale PNG at 300 dpi for every sheet: the first\n"
    "             to OUT, the next ones to OUT with -2, -3, ... before the\n"
    "             extension\n"
    "  -o OUT     the file to write; without it, or with -o -, standard output,\n"
    "             where a PNG holds the first sheet only. Without --pdf or\n"
    "             --png the format follows the extension of OUT (.pdf or .png)\n"
    "  --paper A4|Letter\n"
    "             the sheet size; without it, the locale's (below)\n"
    "  --complete-fd N\n"
    "             put the output in place only once a byte can be read from\n"
    "             descriptor N after the stream has ended; end of file there\n"
    "             means the stream was abandoned (its writer died), and the\n"
    "             earlier file stays; once the files are in place, the name\n"
    "             of the last one is written there\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "A sheet is drawn when the stream ejects it (form feed) or ends; a sheet\n"
    "on which nothing was printed is not drawn, and a stream with nothing to\n"
    "print writes nothing. Every file is written as a temporary beside it and\n"
    "put in place only once the whole stream has been read and every sheet\n"
    "drawn; a run that fails or is stopped by a signal leaves earlier files of\n"
    "those names as they were. The paper is A4 when the locale's paper\n"
    "(LC_PAPER) is A4, US Letter otherwise; the first character stands 1/2\n"
    "inch below the top and 1/4 inch from the left edge. Print the PDF (which\n"
    "asks for actual size) or the PNG at 100 %, without scaling, to cut out a\n"
    "true-size insert.\n"
    "\n"
    "Exit status: 0 when every sheet is written; 1 when nothing was printed,\n"
    "the output could not be written or a signal stopped the run (nothing is\n"
    "written then); 2 for a wrong command line.\n";

const char* const kVersionText = "cdinsert-render " CDINSERT_VERSION "\n";

namespace {

// Compares the last four characters without regard to case, so SHEET.PDF counts as a PDF; a
// shorter name has no format.
std::optional<Format> formatOfName(std::string_view path) {
  if (path.size() < 4) return std::nullopt;
  std::string extension(path.substr(path.size() - 4));
  // tolower is undefined for negative values other than EOF, and a byte above 127 may be negative
  // as a plain char: hence the cast.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".pdf") return Format::kPdf;
  if (extension == ".png") return Format::kPng;
  return std::nullopt;
}

class Parser {
 public:
  Command parse(const std::vector<std::string_view>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string_view arg = args[i];
      // --help and --version do not end the loop: a wrong argument after them still throws.
      if (arg == "--help") {
        command_.help = true;
      } else if (arg == "--version") {
        command_.version = true;
      } else if (arg == "--pdf") {
        chooseFormat(Format::kPdf);
      } else if (arg == "--png") {
        chooseFormat(Format::kPng);
      } else if (arg == "-o") {
        // The next argument is taken as it is, even one that starts with a dash: -o --pdf names a
        // file --pdf.
        if (++i == args.size()) throw UsageError("-o needs a file name");
        output(args[i]);
      } else if (arg == "--paper") {
        if (++i == args.size()) throw UsageError("--paper needs A4 or Letter");
        choosePaper(args[i]);
      } else if (arg == "--complete-fd") {
        if (++i == args.size()) throw UsageError("--complete-fd needs a descriptor number");
        completeFd(args[i]);
      } else if (arg.starts_with("-o")) {
        output(arg.substr(2));
      } else if (arg == "--") {
        // After -- every argument is an input name, even one with a leading dash; the outer loop
        // ends too, as i has reached the end.
        for (++i; i < args.size(); ++i) input(args[i]);
      } else if (arg.starts_with("-") && arg != "-") {
        throw UsageError("unknown option " + std::string(arg));
      } else {
        input(arg);
      }
    }
    command_.options.format = resolvedFormat();
    return command_;
  }

 private:
  void chooseFormat(Format format) {
    if (format_ && *format_ != format) throw UsageError("choose one of --pdf and --png");
    format_ = format;
  }

  void output(std::string_view path) {
    // An empty name is refused because the options keep it for standard output, which is asked for
    // with -. A later -o replaces an earlier one.
    if (path.empty()) throw UsageError("-o needs a file name");
    command_.options.output = path == "-" ? "" : std::string(path);
  }

  void choosePaper(std::string_view name) {
    command_.options.paper = paper::paperNamed(name);
    // A null paper would pass for no choice and bring in the locale's paper.
    if (!command_.options.paper) throw UsageError("--paper needs A4 or Letter");
  }

  void completeFd(std::string_view number) {
    // Digits only, four at most: the value lies between 0 and 9999, so stoi cannot overflow and
    // the result cannot be mistaken for -1, which means no descriptor.
    if (number.empty() || number.size() > 4 ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
      throw UsageError("--complete-fd needs a descriptor number");
    command_.options.completeFd = std::stoi(std::string(number));
  }

  void input(std::string_view path) {
    // A flag rather than a look at the stored path, since - leaves that empty: this way - followed
    // by a file name is an error too.
    if (haveInput_) throw UsageError("one input file at most");
    haveInput_ = true;
    command_.options.input = path == "-" ? "" : std::string(path);
  }

  Format resolvedFormat() const {
    // Help and version need no output, so they fall back to PDF instead of failing; an explicit
    // --pdf or --png wins over the extension of the output name.
    if (format_ || command_.help || command_.version) return format_.value_or(Format::kPdf);
    const std::string& output = command_.options.output;
    if (output.empty()) throw UsageError("give --pdf or --png to write to standard output");
    if (const auto format = formatOfName(output)) return *format;
    throw UsageError("cannot tell the format from " + output + "; give --pdf or --png");
  }

  Command command_;
  std::optional<Format> format_;
  bool haveInput_ = false;
};

}  // namespace

Command parseCommandLine(const std::vector<std::string_view>& args) {
  return Parser().parse(args);
}

}  // namespace cdinsert::render
