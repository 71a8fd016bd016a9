/*
 * Turns fontconfig patterns into cairo faces and builds the draft faces from them. The draft faces
 * are made from book_ and bold_, so these two must stay declared first.
 */
#include "render/typeface.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "render/render_error.h"

namespace cdinsert::render {

namespace {

cairo_font_face_t* findFace(const char* name) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  if (!wanted) throw RenderError("cannot describe the font");
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, wanted, &result);
  // The match is a pattern of its own, so the request is released before the result is tested.
  FcPatternDestroy(wanted);
  if (!found) throw RenderError("no font found (install fonts-dejavu-core)");
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
  FcPatternDestroy(found);
  // cairo reports a failure as a face in an error state, not as null.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    throw RenderError("cannot load the font");
  }
  return face;
}

}  // namespace

Typeface::Typeface(const DotGrid& grid)
    : book_(findFace("DejaVu Sans Mono:spacing=mono:weight=regular")),
      bold_(findFace("DejaVu Sans Mono:spacing=mono:weight=bold")),
      draftBook_(makeDraftFace(book_.get(), grid)),
      draftBold_(makeDraftFace(bold_.get(), grid)) {}

void releaseFontCaches() {
  // cairo lets go of its cached fonts before fontconfig shuts down.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace cdinsert::render
