#pragma once
#include <cairo.h>

namespace cdinsert::render {

// The faces text characters are drawn with: DejaVu Sans Mono, or the
// monospace face fontconfig offers in its place, in book and bold weight.
class Typeface {
 public:
  Typeface();  // throws RenderError when no font is installed at all
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  cairo_font_face_t* book() const { return book_; }
  cairo_font_face_t* bold() const { return bold_; }

 private:
  cairo_font_face_t* book_ = nullptr;
  cairo_font_face_t* bold_ = nullptr;
};

// Frees the font caches of cairo and fontconfig, which would otherwise stay
// allocated to the end; only once no cairo object is left, at exit.
void releaseFontCaches();

}  // namespace cdinsert::render
