#pragma once
// One audio file as TagLib reads it: the module's own code, which the fuzz
// targets link directly.
#include <optional>
#include <string_view>

#include "tracks/tagged_file.h"

namespace TagLib {
class IOStream;
}

namespace cdinsert::tags {

// Whether TagLib reads files with this extension (no dot, any letter case).
bool knowsExtension(std::string_view extension);

// The audio in `stream`, its format told by the extension of the stream's
// name, else by its first bytes; nothing when TagLib finds no audio in it
// (a file it cannot parse, or bytes it takes for a format but holding no
// sound). A tag given more than once is its values joined by ", ".
std::optional<tracks::TaggedFile> readTaggedStream(TagLib::IOStream& stream);

}  // namespace cdinsert::tags
