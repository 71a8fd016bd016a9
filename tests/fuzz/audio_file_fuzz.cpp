// Any bytes as an audio file, read through TagLib as the TagLib module reads
// one for the folder reader (its code linked here directly): the first byte
// picks the name's extension TagLib goes by (or none, so that it tells the
// format by the content), the rest is the file. What it
// gives must be within what a disc can hold, and a cue sheet found in it is
// read as an image's is.
#include <fileref.h>
#include <tbytevectorstream.h>

#include <cstdint>
#include <cstdlib>

#include "errors/refusal.h"
#include "tags/taglib_reading.h"
#include "tracks/audio_file.h"

namespace {

class NamedByteStream : public TagLib::ByteVectorStream {
 public:
  NamedByteStream(const TagLib::ByteVector& bytes, std::string name)
      : TagLib::ByteVectorStream(bytes), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }

 private:
  std::string name_;
};

std::string nameFor(std::uint8_t pick) {
  static const TagLib::StringList kExtensions = TagLib::FileRef::defaultFileExtensions();
  const unsigned place = pick % (kExtensions.size() + 1);
  return place == kExtensions.size() ? "" : "f." + kExtensions[place].to8Bit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  NamedByteStream stream(
      TagLib::ByteVector(reinterpret_cast<const char*>(data) + 1, static_cast<unsigned>(size - 1)),
      nameFor(data[0]));
  const std::optional<cdinsert::tracks::TaggedFile> file = cdinsert::tags::readTaggedStream(stream);
  if (!file) return 0;
  if (file->discNumber < 0 || file->discNumber > 99 || file->trackNumber < 0 ||
      file->trackNumber > 99 || (file->milliseconds && *file->milliseconds <= 0))
    std::abort();
  if (file->cueSheet.empty()) return 0;
  try {
    if (cdinsert::tracks::embeddedCueSheetDisc(*file, "f.flac", 58).tracks.empty()) std::abort();
  } catch (const cdinsert::errors::Refusal&) {
  }
  return 0;
}
