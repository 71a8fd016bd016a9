#include "tags/taglib_reading.h"

#include <fileref.h>
#include <mpegfile.h>
#include <tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace cdinsert::tags {

namespace {

constexpr int kMostNumber = 99;

std::string trimmed(std::string text) {
  const auto blank = [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string tagText(const TagLib::PropertyMap& tags, const char* key) {
  const auto found = tags.find(key);
  if (found == tags.end()) return "";
  std::string joined;
  for (const TagLib::String& value : found->second) {
    std::string text = trimmed(value.to8Bit(true));
    if (text.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += text;
  }
  return joined;
}

// The number a tag starts with ("03", "2/3"), when it is one a disc can have.
int tagNumber(const TagLib::PropertyMap& tags, const char* key) {
  const std::string text = tagText(tags, key);
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && number >= 1 && number <= kMostNumber ? number : 0;
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Whether a path ends in ".`extension`" (given in small letters).
bool hasExtension(const char* path, std::string_view extension) {
  if (path == nullptr) return false;
  const std::string_view name(path);
  const std::size_t dot = name.rfind('.');
  return dot != name.npos && name.find('/', dot) == name.npos &&
         lowered(name.substr(dot + 1)) == extension;
}

}  // namespace

bool knowsExtension(std::string_view extension) {
  static const TagLib::StringList kExtensions = TagLib::FileRef::defaultFileExtensions();
  return kExtensions.contains(TagLib::String(lowered(extension)));
}

std::optional<tracks::TaggedFile> readTaggedStream(TagLib::IOStream& stream) {
  // TagLib takes a file named .mp3 for MPEG whatever it holds, and then
  // seeks frames through all of it, for seconds in a large file that holds
  // none; a file that does not start as MPEG audio is not read further.
  if (hasExtension(stream.name(), "mp3") && !TagLib::MPEG::File::isSupported(&stream))
    return std::nullopt;
  const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid() || file.audioProperties() == nullptr ||
      file.audioProperties()->sampleRate() <= 0)
    return std::nullopt;
  const TagLib::PropertyMap tags = file.file()->properties();
  tracks::TaggedFile tagged{tagText(tags, "TITLE"),
                            tagText(tags, "ARTIST"),
                            tagText(tags, "ALBUM"),
                            tagText(tags, "ALBUMARTIST"),
                            tagNumber(tags, "DISCNUMBER"),
                            tagNumber(tags, "TRACKNUMBER"),
                            std::nullopt,
                            tagText(tags, "CUESHEET")};
  if (const int length = file.audioProperties()->lengthInMilliseconds(); length > 0)
    tagged.milliseconds = length;
  return tagged;
}

}  // namespace cdinsert::tags
