#pragma once
#include <cairo.h>

namespace cdinsert::render {

// Where the pins of a 9-pin head put their dots, in em of the font they print
// (the font's size is one em; y grows downwards from the baseline).
struct DotGrid {
  double rowPitch;     // from one pin to the next
  double rowOrigin;    // where a row of dots starts, from the baseline
  double columnPitch;  // from one column of dots to the next
  double dotDiameter;
};

// A font face that prints each character of `letters` the way a head of pins
// prints it in draft: as round dots on the grid, one wherever the letter's
// outline covers enough of the dot's place. Every stroke of the letter keeps
// its dots, accents above capitals and descenders below the line included.
// Its glyphs are drawn as paths, so that a PDF carries them as one Type 3
// font and every renderer shows the same dots. Its glyph indices are the
// bytes of code page 437. The face keeps a reference to `letters`.
cairo_font_face_t* makeDraftFace(cairo_font_face_t* letters, const DotGrid& grid);

}  // namespace cdinsert::render
