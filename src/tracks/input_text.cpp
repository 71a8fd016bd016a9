/*
 * Turns the raw bytes of an input file into UTF-8 text, or refuses them with a message that says
 * where they go wrong. readInputText uses the encoding it is given, or else tries UTF-8 and then
 * the fallback; the result loses its byte order mark and is searched for NULs. The conversions and
 * the UTF-8 check run through Converter, which wraps iconv and reports the first bad byte.
 */
#include "tracks/input_text.h"

#include <iconv.h>

#include <cerrno>

#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"
#include "tracks/text_lines.h"

namespace cdinsert::tracks {

namespace {

using files::kByteOrderMark;
using files::kNameShown;

constexpr std::string_view kFallback = "WINDOWS-1252";

class Converter {
 public:
  Converter(const char* to, const char* from) : converter_(iconv_open(to, from)) {}
  ~Converter() {
    if (known()) iconv_close(converter_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open signals failure with -1 cast to its handle type, not with null; such a handle must
  // not be closed.
  bool known() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `bytes`, each piece of output handed to `take`; the
  // place (from 1) of the first byte that is not in the encoding, or 0.
  template <typename Take>
  std::size_t convert(std::string_view bytes, Take take) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    for (;;) {
      char out[16384];
      char* to = out;
      std::size_t outLeft = sizeof out;
      // iconv moves `in` and `to` forward and lowers both counts, so each round resumes where the
      // last one stopped, with an empty output buffer.
      const std::size_t done =
          iconv(converter_, inLeft > 0 ? &in : nullptr, &inLeft, &to, &outLeft);
      // Saved at once, because `take` may allocate and change errno.
      const int error = errno;
      take(std::string_view(out, static_cast<std::size_t>(to - out)));
      if (done != static_cast<std::size_t>(-1) && inLeft == 0) return 0;
      // E2BIG only means that the buffer is full, and the loop goes on. Other errors leave `in` at
      // the start of the bad or cut-off sequence: for "ab" followed by 0xFF it has moved 2 bytes,
      // so the place is 3.
      if (done == static_cast<std::size_t>(-1) && error != E2BIG)
        return static_cast<std::size_t>(in - bytes.data()) + 1;
    }
  }

 private:
  iconv_t converter_;
};

// The bytes in `encoding` made UTF-8, or the place of the first byte that
// is not in it.
struct Converted {
  std::string text;
  std::size_t invalid = 0;
};

Converted toUtf8(std::string_view bytes, std::string_view encoding) {
  Converter converter("UTF-8", std::string(encoding).c_str());
  if (!converter.known())
    throw errors::Refusal("--encoding " + os::printable(encoding, kNameShown) +
                          ": not an encoding iconv knows (iconv -l lists them)");
  Converted converted;
  // Non-ASCII characters often take more bytes in UTF-8; the extra eighth is a guess, and the
  // string still grows when it is too small.
  converted.text.reserve(bytes.size() + bytes.size() / 8);
  converted.invalid =
      converter.convert(bytes, [&](std::string_view piece) { converted.text += piece; });
  return converted;
}

// Looks at the converted text, so UTF-16 read under its own encoding passes, while the zero bytes
// of UTF-16 taken for UTF-8 are caught here. The lines are walked only once a NUL is known to
// exist, to find its number for the message.
void refuseNul(const InputText& input, std::string_view name) {
  if (input.text.find('\0') == std::string::npos) return;
  TextLines lines(input.text);
  std::string_view line;
  while (lines.next(line) && line.find('\0') == line.npos) {
  }
  throw errors::Refusal(shownName(name) + ": a NUL character on line " +
                        std::to_string(lines.number()) + "; not a text file");
}

void dropByteOrderMark(std::string& text) {
  if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
}

}  // namespace

std::size_t firstInvalidUtf8(std::string_view bytes) {
  Converter converter("UTF-32LE", "UTF-8");
  return converter.convert(bytes, [](std::string_view) {});
}

std::string shownName(std::string_view name) {
  return name == "-" ? "standard input" : os::printable(name, kNameShown);
}

InputText readInputText(std::string bytes, std::string_view name,
                        const std::optional<std::string>& encoding) {
  InputText input;
  if (encoding) {
    Converted converted = toUtf8(bytes, *encoding);
    if (converted.invalid != 0)
      throw errors::Refusal(shownName(name) + ": not " + os::printable(*encoding, kNameShown) +
                            " text (byte " + std::to_string(converted.invalid) + ")");
    input.text = std::move(converted.text);
  } else if (const std::size_t invalid = firstInvalidUtf8(bytes); invalid == 0) {
    input.text = std::move(bytes);
  } else {
    // This can fail as well, since Windows-1252 leaves a few byte values undefined; `invalid`
    // still holds the UTF-8 place, so the message can give both.
    Converted converted = toUtf8(bytes, kFallback);
    if (converted.invalid != 0)
      throw errors::Refusal(shownName(name) + ": neither UTF-8 (byte " + std::to_string(invalid) +
                            ") nor Windows-1252 (byte " + std::to_string(converted.invalid) +
                            "); give its encoding with --encoding NAME");
    input.text = std::move(converted.text);
    input.notice = shownName(name) + ": not UTF-8 (byte " + std::to_string(invalid) +
                   "), read as Windows-1252; give --encoding NAME if it is another";
  }
  // Done after the conversion, so that a mark carried over from another Unicode encoding, by then
  // in UTF-8 form, is dropped as well.
  dropByteOrderMark(input.text);
  refuseNul(input, name);
  return input;
}

InputText readInputFile(const std::string& path, const std::optional<std::string>& encoding) {
  return readInputText(files::readWholeFile(path), path, encoding);
}

}  // namespace cdinsert::tracks
