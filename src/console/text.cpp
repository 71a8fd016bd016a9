/*
 * Charges the bytes of each text to one shared store. Making or joining a text takes room, and
 * clearing, replacing or destroying it gives the room back, so each take needs one give of the
 * same length.
 */
#include "console/text.h"

#include "errors/error_numbers.h"

namespace cdinsert::console {

void TextStore::take(std::size_t length) {
  if (used_ + cost(length) > kCapacity) errors::raiseError(errors::kTextStoreFull);
  used_ += cost(length);
}

TextStore& textStore() {
  static TextStore store;
  return store;
}

Text::Text(std::string_view bytes) {
  if (bytes.size() > kMaxLength) errors::raiseError(errors::kTextTooLong);
  textStore().take(bytes.size());
  bytes_ = bytes;
}

Text& Text::operator=(const Text& other) {
  if (this != &other) *this = Text(other);
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    textStore().give(bytes_.size());
    bytes_ = std::move(other.bytes_);
    // Emptied explicitly, or the destructor of `other` could give back room that now belongs to
    // this text.
    other.bytes_.clear();
  }
  return *this;
}

void Text::append(const Text& tail) {
  const std::size_t joined = size() + tail.size();
  if (joined > kMaxLength) errors::raiseError(errors::kTextTooLong);
  // Joining 5 bytes to 10 takes 17 before giving back 12, so both must fit for a moment.
  textStore().take(joined);
  textStore().give(size());
  bytes_ += tail.view();
}

Text Text::first(long n) const {
  if (n < 0) errors::raiseError(errors::kArgumentOutOfRange);
  return Text(view().substr(0, static_cast<std::size_t>(n)));
}

void Text::clear() {
  textStore().give(bytes_.size());
  bytes_.clear();
}

}  // namespace cdinsert::console
