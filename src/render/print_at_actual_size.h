#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cdinsert::render {

// The viewer preference that asks for printing at actual size
// (/PrintScaling /None in the catalog), which cairo cannot set itself, as an
// incremental update: the bytes to append to a finished PDF so that its
// catalog is replaced by one with that preference, and nothing else changes.
// `tail` is the end of the document as cairo wrote it, from byte `tailStart`
// of the file: what it wrote while finishing, which holds the catalog, the
// cross-reference table and the trailer. Throws RenderError when the tail
// is not such a document's end.
std::string printAtActualSizeUpdate(std::string_view tail, std::uint64_t tailStart);

}  // namespace cdinsert::render
