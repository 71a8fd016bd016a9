#include "dialogue/contact_lines.h"

namespace cdinsert {

namespace {

constexpr std::size_t kWidth = 80;

// Breaks `text` at blanks into lines of at most kWidth columns; a word longer
// than that stands on a line of its own.
std::vector<std::string> wrapped(std::string_view text) {
  std::vector<std::string> lines{""};
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> contactLines(std::string_view printerForms) {
  std::vector<std::string> lines{
      "cdinsert " CDINSERT_VERSION " prints the tray insert of a CD jewel case.",
      "Documentation: the README that comes with cdinsert, and man cdinsert.",
  };
  const std::string choice =
      "The printer is chosen with CDINSERT_PRINTER: " + std::string(printerForms) +
      "; cdinsert --help says what each does.";
  for (std::string& line : wrapped(choice)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace cdinsert
