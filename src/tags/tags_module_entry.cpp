/*
 * Carries TagLib's results across a plain C boundary. A successful read keeps the tags in one heap
 * object and lends out pointers into it, which hold until the release call frees it. Running out
 * of memory becomes -1, not an exception.
 */
#include "tags_abi/module_entry.h"

#include <tfilestream.h>

#include <memory>
#include <new>
#include <string>

#include "tags/taglib_reading.h"

namespace {

// The file the program opened (so that its kind was checked before TagLib
// reads it), under its own name, whose extension TagLib goes by.
class NamedFileStream : public TagLib::FileStream {
 public:
  NamedFileStream(int fd, std::string name)
      : TagLib::FileStream(fd, true), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }

 private:
  std::string name_;
};

CdinsertTagText textOf(const std::string& text) {
  return {text.data(), text.size()};
}

}  // namespace

extern "C" int cdinsertTagsKnowsExtension(const char* extension, std::size_t length) {
  try {
    return cdinsert::tags::knowsExtension({extension, length}) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

extern "C" int cdinsertTagsRead(int fd, const char* name, CdinsertTags* tags) {
  try {
    NamedFileStream stream(fd, name);
    std::optional<cdinsert::tracks::TaggedFile> file = cdinsert::tags::readTaggedStream(stream);
    if (!file) return 0;
    // Moved to the heap before textOf takes its pointers: a short string's bytes lie inside the
    // string object, so a later move would leave them dangling.
    auto kept = std::make_unique<cdinsert::tracks::TaggedFile>(std::move(*file));
    *tags = {textOf(kept->title),
             textOf(kept->performer),
             textOf(kept->album),
             textOf(kept->albumPerformer),
             textOf(kept->cueSheet),
             kept->discNumber,
             kept->trackNumber,
             kept->milliseconds.value_or(0),
             kept.get()};
    // From here `texts` alone owns the object.
    kept.release();
    return 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

extern "C" void cdinsertTagsRelease(CdinsertTags* tags) {
  delete static_cast<cdinsert::tracks::TaggedFile*>(tags->texts);
  // A second release of the same `tags` then deletes null, which does nothing.
  tags->texts = nullptr;
}
