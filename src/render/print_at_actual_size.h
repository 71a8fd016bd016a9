#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cdinsert::render {

// The viewer preference that asks for printing at actual size
// (/PrintScaling /None in the catalog), which cairo cannot set itself, as an
// incremental update: the bytes to append to a finished PDF so that its
// catalog is replaced by one with that preference, and nothing else changes.
// `tail` holds the end of the document as cairo wrote it, the catalog and,
// at its end, the trailer (what lies between may be left out); `fileSize` is
// the size of the whole file. Throws RenderError when the tail is not such
// a document's end.
std::string printAtActualSizeUpdate(std::string_view tail, std::uint64_t fileSize);

}  // namespace cdinsert::render
