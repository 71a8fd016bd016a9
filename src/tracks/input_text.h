#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace cdinsert::tracks {

// An input file's text (a CSV file, a cue sheet, a playlist) made UTF-8.
struct InputText {
  std::string text;    // UTF-8 without a byte order mark; line ends as the file has them
  std::string notice;  // "" or the one line that says the file was read as Windows-1252
};

// The bytes of the file `name` (named so in messages) as UTF-8 text: in the
// encoding `encoding` when it is given (any name iconv knows); else UTF-8
// when they are UTF-8, and otherwise Windows-1252, the encoding of Windows
// spreadsheets, rippers and players, with a notice saying so. A byte order
// mark at the start is dropped. Throws an errors::Refusal naming the file for bytes
// that are not text in that encoding (or in neither) or hold a NUL, and one
// for an encoding iconv does not know.
InputText readInputText(std::string bytes, std::string_view name,
                        const std::optional<std::string>& encoding);

// The file at `path` ("-" for standard input) read whole as
// files::readWholeFile reads it, and its text as readInputText makes it.
InputText readInputFile(const std::string& path, const std::optional<std::string>& encoding);

// The bytes' first place (from 1) that is not UTF-8, or 0 when they are.
std::size_t firstInvalidUtf8(std::string_view bytes);

// The name of a file as messages show it.
std::string shownName(std::string_view name);

}  // namespace cdinsert::tracks
