#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert::console {

// The run's text store: one capacity shared by every text the run makes.
// A text uses its length plus a 2-byte back-pointer, as in the string space
// of the machine the program was first written for; an empty text uses
// nothing. A text made from others (a join) is counted in full while the
// texts it was made from are still held.
class TextStore {
 public:
  static constexpr std::size_t kCapacity = 65536;
  static constexpr std::size_t kOverhead = 2;

  static std::size_t cost(std::size_t length) { return length == 0 ? 0 : length + kOverhead; }
  // Takes room for a new text of `length` bytes; raises 14 when it does not fit.
  void take(std::size_t length);
  void give(std::size_t length) { used_ -= cost(length); }
  std::size_t used() const { return used_; }

 private:
  std::size_t used_ = 0;
};

// The store every text of this run lives in.
TextStore& textStore();

// A byte string in code page 437 that lives in the text store.
class Text {
 public:
  static constexpr std::size_t kMaxLength = 32767;

  Text() = default;
  // Makes a new text: 15 when longer than 32,767 bytes, 14 when the store is full.
  explicit Text(std::string_view bytes);
  Text(const Text& other) : Text(other.view()) {}
  Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text() { textStore().give(bytes_.size()); }

  // Joins `tail` onto this text, as making a new, longer text would.
  void append(const Text& tail);
  // The first n bytes; 5 when n is negative.
  Text first(long n) const;
  void clear();

  std::string_view view() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::string bytes_;
};

}  // namespace cdinsert::console
