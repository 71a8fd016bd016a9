#include "tracks/tagged_file.h"

#include <fcntl.h>
#include <fileref.h>
#include <mpegfile.h>
#include <sys/stat.h>
#include <tfilestream.h>
#include <tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

#include "errors/refusal.h"
#include "os/message_text.h"
#include "os/unique_fd.h"
#include "tracks/input_text.h"

namespace cdinsert::tracks {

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

// The file opened by this program, so that its kind is checked before
// TagLib reads it, under its own name, whose extension TagLib goes by.
class NamedFileStream : public TagLib::FileStream {
 public:
  NamedFileStream(os::UniqueFd fd, std::string name)
      : TagLib::FileStream(fd.release(), true), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }

 private:
  std::string name_;
};

struct OpenedFile {
  os::UniqueFd fd;
  std::string problem;  // "" when opened
};

// `path` opened for reading when it is a regular file; a FIFO or a device is
// not read from, so nothing blocks on one.
OpenedFile openRegularFile(const std::string& path) {
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return {{}, os::errorText(errno)};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return {{}, os::errorText(errno)};
  if (!S_ISREG(status.st_mode)) return {{}, "not a regular file"};
  return {std::move(fd), ""};
}

// A path's extension in small letters, "" for none.
std::string extensionOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == path.npos || path.find('/', dot) != path.npos) return "";
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool hasExtension(const char* path, std::string_view extension) {
  return path != nullptr && extensionOf(path) == extension;
}

}  // namespace

bool isAudioFileName(std::string_view path) {
  static const TagLib::StringList kExtensions = TagLib::FileRef::defaultFileExtensions();
  return kExtensions.contains(TagLib::String(extensionOf(path)));
}

std::optional<TaggedFile> readTaggedFile(TagLib::IOStream& stream) {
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
  TaggedFile tagged{tagText(tags, "TITLE"),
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

std::optional<TaggedFile> readTaggedFile(const std::string& path) {
  OpenedFile opened = openRegularFile(path);
  if (!opened.problem.empty()) throw errors::Refusal(shownName(path) + ": " + opened.problem);
  NamedFileStream stream(std::move(opened.fd), path);
  return readTaggedFile(stream);
}

std::optional<std::int64_t> audioLength(const std::string& path) {
  if (!isAudioFileName(path)) return std::nullopt;
  OpenedFile opened = openRegularFile(path);
  if (!opened.problem.empty()) return std::nullopt;
  NamedFileStream stream(std::move(opened.fd), path);
  const std::optional<TaggedFile> file = readTaggedFile(stream);
  return file ? file->milliseconds : std::nullopt;
}

}  // namespace cdinsert::tracks
