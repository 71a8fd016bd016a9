/*
 * Builds the update by text search in the tail, without parsing the PDF as a whole. It works
 * backwards: the last startxref leads to the trailer, the trailer's /Root names the catalog, and
 * the catalog's text is copied with the preference inserted. A one-entry cross-reference table and
 * a trailer pointing back to the old table follow. Whatever the search cannot find ends in
 * malformed(), which throws.
 */
#include "render/print_at_actual_size.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr std::string_view kPreference = " /ViewerPreferences << /PrintScaling /None >>";

[[noreturn]] void malformed(const char* what) {
  throw RenderError(std::string("cannot ask for printing at actual size: ") + what);
}

// The number that starts `text` after any white space.
std::uint64_t numberAt(std::string_view text, const char* what) {
  const size_t start = text.find_first_not_of(" \r\n");
  std::uint64_t value = 0;
  // Text that is all white space leaves an empty range, which from_chars reports as an error.
  const char* begin = text.data() + (start == std::string_view::npos ? text.size() : start);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc{} || end == begin) malformed(what);
  return value;
}

// The object reference "N G" that follows `key` in a dictionary's text.
std::string_view referenceAfter(std::string_view dictionary, std::string_view key) {
  const size_t at = dictionary.find(key);
  if (at == std::string_view::npos) malformed("the trailer names no catalog");
  const std::string_view rest = dictionary.substr(at + key.size());
  const size_t r = rest.find(" R");
  if (r == std::string_view::npos) malformed("the trailer names no catalog");
  const std::string_view reference = rest.substr(0, r);
  return reference.substr(reference.find_first_not_of(" \r\n"));
}

}  // namespace

std::string printAtActualSizeUpdate(std::string_view tail, std::uint64_t fileSize) {
  const size_t startXref = tail.rfind("startxref");
  const size_t trailer = tail.rfind("trailer", startXref);
  if (startXref == std::string_view::npos || trailer == std::string_view::npos)
    malformed("no trailer at the end");
  const std::uint64_t previous = numberAt(tail.substr(startXref + 9), "no cross-reference offset");
  std::string_view trailerText = tail.substr(trailer + 7, startXref - trailer - 7);
  // The min covers a text with nothing but white space, where the search returns npos.
  trailerText.remove_prefix(std::min(trailerText.size(), trailerText.find_first_not_of(" \r\n")));
  const size_t dictionaryEnd = trailerText.rfind(">>");
  if (dictionaryEnd == std::string_view::npos) malformed("the trailer is no dictionary");
  const std::string_view root = referenceAfter(trailerText, "/Root");

  // The catalog as cairo wrote it, at the start of a line: "N G obj << ... >> endobj".
  const std::string header = std::string(root) + " obj";
  // The newline in front keeps "12 0 obj" from matching inside "112 0 obj".
  size_t object = tail.rfind("\n" + header, trailer);
  if (object == std::string_view::npos) malformed("the catalog is not at the end");
  object += 1 + header.size();
  const size_t open = tail.find("<<", object);
  // Taking the last ">>" before endobj keeps dictionaries nested in the catalog whole.
  const size_t close = tail.rfind(">>", tail.find("endobj", object));
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    malformed("the catalog is no dictionary");

  std::string update = header + "\n";
  update.append(tail.substr(open, 2)).append(kPreference);
  update.append(tail.substr(open + 2, close + 2 - open - 2)).append("\nendobj\n");
  // The update is appended, so its object starts where the file ends now, and the table starts
  // after the object. This must be computed before more is appended: with a file of 5000 bytes and
  // an object of 200, they are at 5000 and 5200.
  const std::uint64_t objectAt = fileSize;
  const std::uint64_t xrefAt = objectAt + update.size();
  const std::string_view number = root.substr(0, root.find(' '));
  const std::string_view generation = root.substr(root.rfind(' ') + 1);
  char entry[32];
  // A table entry has to be exactly 20 bytes, hence the zero padding and the space before the
  // newline: "0000005000 00000 n ".
  std::snprintf(entry, sizeof entry, "%010llu %05llu n \n",
                static_cast<unsigned long long>(objectAt),
                static_cast<unsigned long long>(numberAt(generation, "a bad generation")));
  update.append("xref\n").append(number).append(" 1\n").append(entry);
  // The old trailer's entries are carried over without the closing ">>", leaving room for /Prev,
  // through which a reader finds the objects that did not change. The catalog keeps its number, so
  // /Size still holds.
  update.append("trailer\n").append(trailerText.substr(0, dictionaryEnd));
  update.append(" /Prev ").append(std::to_string(previous)).append(" >>\n");
  update.append("startxref\n").append(std::to_string(xrefAt)).append("\n%%EOF\n");
  return update;
}

}  // namespace cdinsert::render
