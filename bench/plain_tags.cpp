// What reading a folder of tagged audio files costs at the least: TagLib in
// a plain loop over the folder's files, reading what a card needs of each
// (title, artist, album, album artist, disc and track numbers, length), as
// any tagger would, and printing how many it read. The folder reader's whole
// job is measured against it.
// Usage: bench_plain_tags FOLDER
#include <fileref.h>
#include <tpropertymap.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_plain_tags FOLDER\n", stderr);
    return 2;
  }
  std::size_t read = 0;
  std::size_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    const TagLib::FileRef file(entry.path().c_str());
    if (file.isNull() || file.audioProperties() == nullptr) continue;
    const TagLib::PropertyMap tags = file.file()->properties();
    for (const char* key : {"TITLE", "ARTIST", "ALBUM", "ALBUMARTIST", "DISCNUMBER", "TRACKNUMBER"})
      if (tags.contains(key)) bytes += tags[key].toString().to8Bit(true).size();
    bytes += static_cast<std::size_t>(file.audioProperties()->lengthInMilliseconds() > 0);
    ++read;
  }
  std::printf("%zu files, %zu bytes of tags\n", read, bytes);
  return 0;
}
