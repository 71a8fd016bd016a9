#include "render/draft_face.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cp437/cp437.h"
#include "render/cairo_owned.h"
#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr int kSamples = 8;  // samples across a dot's place, each way
// The letters are measured and drawn at this many units an em, fine enough
// that the outlines keep their shape (FreeType rounds them to 1/64 unit).
constexpr double kLetterUnits = 256;
// A sample is ink when the letter covers half of it.
constexpr double kInked = 0.5;
constexpr int kMaskPixels = 8;               // pixels a pin, each way, in a glyph's mask
const cairo_user_data_key_t kDraftKey = {};  // the DraftLetters of a face

// The letters a draft face prints, and where its dots go.
struct DraftLetters {
  cairo_scaled_font_t* letters;  // the letter face at kLetterUnits, without hinting
  DotGrid grid;
};

void destroyDraftLetters(void* data) {
  auto* draft = static_cast<DraftLetters*>(data);
  cairo_scaled_font_destroy(draft->letters);
  delete draft;
}

const DraftLetters& draftOf(cairo_scaled_font_t* font) {
  return *static_cast<const DraftLetters*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kDraftKey));
}

// The letter's glyph for a byte of code page 437, at the origin.
cairo_glyph_t letterGlyph(cairo_scaled_font_t* letters, uint8_t code) {
  const std::string_view text = cp437::cp437Utf8(code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_glyph_t glyph{.index = 0, .x = 0, .y = 0};
  if (cairo_scaled_font_text_to_glyphs(letters, 0, 0, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &count, nullptr, nullptr,
                                       nullptr) == CAIRO_STATUS_SUCCESS &&
      count > 0) {
    glyph.index = glyphs[0].index;
  }
  cairo_glyph_free(glyphs);
  return glyph;
}

cairo_text_extents_t extentsInEm(cairo_scaled_font_t* letters, cairo_glyph_t glyph) {
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(letters, &glyph, 1, &extents);
  for (double* value : {&extents.x_bearing, &extents.y_bearing, &extents.width, &extents.height,
                        &extents.x_advance, &extents.y_advance}) {
    *value /= kLetterUnits;
  }
  return extents;
}

// The places of dots, in whole columns and rows of the grid, that print the
// letter: drawn at kSamples samples a place each way, then followed down each
// column, so that every stroke it crosses, however thin, keeps a dot.
class DotPattern {
 public:
  DotPattern(const DraftLetters& draft, cairo_glyph_t glyph) {
    const DotGrid& g = draft.grid;
    const cairo_text_extents_t ink = extentsInEm(draft.letters, glyph);
    if (ink.width <= 0 || ink.height <= 0) return;
    firstColumn_ = static_cast<int>(std::floor(ink.x_bearing / g.columnPitch));
    firstRow_ = static_cast<int>(std::floor((ink.y_bearing - g.rowOrigin) / g.rowPitch));
    columns_ =
        static_cast<int>(std::ceil((ink.x_bearing + ink.width) / g.columnPitch)) - firstColumn_;
    rows_ = static_cast<int>(std::ceil((ink.y_bearing + ink.height - g.rowOrigin) / g.rowPitch)) -
            firstRow_;
    sample(draft, glyph);
  }

  bool empty() const { return rows_ == 0 || columns_ == 0; }
  int firstColumn() const { return firstColumn_; }
  int firstRow() const { return firstRow_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  template <typename Dot>
  void forEachDot(Dot dot) const {
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        if (on_[static_cast<size_t>(row * columns_ + column)])
          dot(firstColumn_ + column, firstRow_ + row);
      }
    }
  }

 private:
  void sample(const DraftLetters& draft, cairo_glyph_t glyph) {
    const DotGrid& g = draft.grid;
    const CairoOwned<cairo_surface_t, cairo_surface_destroy> samples{
        cairo_image_surface_create(CAIRO_FORMAT_A8, columns_ * kSamples, rows_ * kSamples)};
    {
      const CairoOwned<cairo_t, cairo_destroy> cr{cairo_create(samples.p)};
      cairo_scale(cr.p, kSamples / g.columnPitch, kSamples / g.rowPitch);
      cairo_translate(cr.p, -firstColumn_ * g.columnPitch, -(g.rowOrigin + firstRow_ * g.rowPitch));
      cairo_scale(cr.p, 1 / kLetterUnits, 1 / kLetterUnits);
      cairo_set_scaled_font(cr.p, draft.letters);
      cairo_show_glyphs(cr.p, &glyph, 1);
    }
    cairo_surface_flush(samples.p);
    const unsigned char* data = cairo_image_surface_get_data(samples.p);
    const int stride = cairo_image_surface_get_stride(samples.p);
    on_.assign(static_cast<size_t>(rows_ * columns_), false);
    for (int column = 0; column < columns_; ++column) {
      std::vector<bool> inked(static_cast<size_t>(rows_ * kSamples));
      for (int y = 0; y < rows_ * kSamples; ++y) {
        int sum = 0;
        for (int x = column * kSamples; x < (column + 1) * kSamples; ++x)
          sum += data[y * stride + x];
        inked[static_cast<size_t>(y)] = sum >= kInked * 255 * kSamples;
      }
      for (int y = 0; y < rows_ * kSamples;) {
        if (!inked[static_cast<size_t>(y)]) {
          ++y;
          continue;
        }
        const int start = y;
        while (y < rows_ * kSamples && inked[static_cast<size_t>(y)]) ++y;
        placeStroke(column, start, y);
      }
    }
  }

  // A stroke down a column from sample `start` to `end`: a dot in every row
  // it covers half of, or at least in the row of its middle.
  void placeStroke(int column, int start, int end) {
    bool placed = false;
    for (int row = start / kSamples; row * kSamples < end; ++row) {
      const int covered = std::min(end, (row + 1) * kSamples) - std::max(start, row * kSamples);
      if (2 * covered < kSamples) continue;
      on_[static_cast<size_t>(row * columns_ + column)] = true;
      placed = true;
    }
    if (!placed) on_[static_cast<size_t>((start + end) / 2 / kSamples * columns_ + column)] = true;
  }

  int firstColumn_ = 0, firstRow_ = 0, columns_ = 0, rows_ = 0;
  std::vector<bool> on_;
};

cairo_status_t initFont(cairo_scaled_font_t* font, cairo_t*, cairo_font_extents_t* extents) {
  cairo_scaled_font_extents(draftOf(font).letters, extents);
  for (double* value : {&extents->ascent, &extents->descent, &extents->height,
                        &extents->max_x_advance, &extents->max_y_advance}) {
    *value /= kLetterUnits;
  }
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t unicodeToGlyph(cairo_scaled_font_t*, unsigned long unicode, unsigned long* glyph) {
  const auto code = cp437::cp437FromUnicode(static_cast<char32_t>(unicode));
  *glyph = code.value_or(0);
  return CAIRO_STATUS_SUCCESS;
}

// The dots are drawn into a mask of kMaskPixels a pin, which the glyph
// paints: every renderer samples an image the same way, where the outline of
// many small dots would be widened by up to a pixel in some of them.
cairo_status_t renderGlyph(cairo_scaled_font_t* font, unsigned long code, cairo_t* cr,
                           cairo_text_extents_t* extents) {
  const DraftLetters& draft = draftOf(font);
  const DotGrid& g = draft.grid;
  const cairo_glyph_t glyph = letterGlyph(draft.letters, static_cast<uint8_t>(code));
  extents->x_advance = extentsInEm(draft.letters, glyph).x_advance;
  const DotPattern pattern(draft, glyph);
  if (pattern.empty()) return CAIRO_STATUS_SUCCESS;
  const double pixel = g.rowPitch / kMaskPixels, radius = g.dotDiameter / 2;
  const double left = pattern.firstColumn() * g.columnPitch + g.columnPitch / 2 - radius;
  const double top = g.rowOrigin + pattern.firstRow() * g.rowPitch + g.rowPitch / 2 - radius;
  const int width =
      static_cast<int>(std::ceil(((pattern.columns() - 1) * g.columnPitch + 2 * radius) / pixel));
  const int height =
      static_cast<int>(std::ceil(((pattern.rows() - 1) * g.rowPitch + 2 * radius) / pixel));
  const CairoOwned<cairo_surface_t, cairo_surface_destroy> mask{
      cairo_image_surface_create(CAIRO_FORMAT_A1, width, height)};
  {
    const CairoOwned<cairo_t, cairo_destroy> dots{cairo_create(mask.p)};
    cairo_set_antialias(dots.p, CAIRO_ANTIALIAS_NONE);
    cairo_scale(dots.p, 1 / pixel, 1 / pixel);
    cairo_translate(dots.p, -left, -top);
    pattern.forEachDot([&](int column, int row) {
      cairo_new_sub_path(dots.p);
      cairo_arc(dots.p, (column + 0.5) * g.columnPitch, g.rowOrigin + (row + 0.5) * g.rowPitch,
                radius, 0, 2 * M_PI);
    });
    cairo_fill(dots.p);
  }
  cairo_translate(cr, left, top);
  cairo_scale(cr, pixel, pixel);
  cairo_mask_surface(cr, mask.p, 0, 0);
  return cairo_status(cr);
}

}  // namespace

cairo_font_face_t* makeDraftFace(cairo_font_face_t* letters, const DotGrid& grid) {
  cairo_matrix_t em, identity;
  cairo_matrix_init_scale(&em, kLetterUnits, kLetterUnits);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(letters, &em, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_init_func(face, initFont);
  cairo_user_font_face_set_unicode_to_glyph_func(face, unicodeToGlyph);
  cairo_user_font_face_set_render_glyph_func(face, renderGlyph);
  auto* draft = new DraftLetters{.letters = scaled, .grid = grid};
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kDraftKey, draft, destroyDraftLetters) !=
          CAIRO_STATUS_SUCCESS) {
    destroyDraftLetters(draft);
    cairo_font_face_destroy(face);
    throw RenderError("cannot make the draft font");
  }
  return face;
}

}  // namespace cdinsert::render
