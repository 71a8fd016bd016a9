#pragma once
#include <cairo.h>

#include <memory>

#include "render/draft_face.h"

namespace cdinsert::render {

// The faces text characters are drawn with: DejaVu Sans Mono, or the
// monospace face fontconfig offers in its place, in book and bold weight,
// for near letter quality; and the dots of those same letters, on `grid`,
// for draft.
class Typeface {
 public:
  explicit Typeface(const DotGrid& grid);  // throws RenderError when no font is installed

  cairo_font_face_t* face(bool nearLetterQuality, bool bold) const {
    if (nearLetterQuality) return (bold ? bold_ : book_).get();
    return (bold ? draftBold_ : draftBook_).get();
  }

 private:
  struct Release {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
  };
  using Face = std::unique_ptr<cairo_font_face_t, Release>;

  Face book_, bold_, draftBook_, draftBold_;
};

// Frees the font caches of cairo and fontconfig, which would otherwise stay
// allocated to the end; only once no cairo object is left, at exit.
void releaseFontCaches();

}  // namespace cdinsert::render
