#include "command_line/card_preview.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "cp437/cp437.h"

namespace cdinsert::command_line {

namespace {

// The width of the terminal a preview is read on.
constexpr std::size_t kTextColumns = 80;

}  // namespace

std::string pageText(const escp::Page& page) {
  // Each print line's cells, by its place on the sheet.
  std::map<int, std::vector<std::string_view>> lines;
  for (const escp::PrintedChar& c : page.chars) {
    std::vector<std::string_view>& cells = lines[c.y];
    cells.resize(kTextColumns, " ");
    if (static_cast<std::size_t>(c.column) < kTextColumns) {
      cells[static_cast<std::size_t>(c.column)] = cp437::cp437Utf8(c.code);
    }
  }
  std::string text;
  for (auto& [y, cells] : lines) {
    while (!cells.empty() && cells.back() == " ") cells.pop_back();
    for (const std::string_view cell : cells) text += cell;
    text += '\n';
  }
  return text;
}

PreviewPort::PreviewPort()
    : printer_({}, [this](const escp::Page& page) {
        write((first_ ? "" : "\n") + pageText(page));
        first_ = false;
      }) {}

uint8_t PreviewPort::sendByte(uint8_t byte) {
  printer_.feed(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  return kStatusReady;
}

uint8_t PreviewPort::endJob() {
  printer_.finish();
  return kStatusReady;
}

// A pipe that another program left non-blocking is waited on until it has
// room, as a blocking one would be.
void PreviewPort::write(const std::string& text) {
  for (std::size_t at = 0; at < text.size() && written_.ok();) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
    if (written > 0) {
      at += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd room{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
      ::poll(&room, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      written_ = os::Outcome::systemError(written < 0 ? errno : EIO);
    }
  }
}

}  // namespace cdinsert::command_line
