/* The plain programs cdinsert-render is measured against: cairo and libpng
 * used as their manuals show, nothing of cdinsert's own. Each sheet has the
 * ink of the typical insert (its frame, fold and cut marks, a title in
 * double width and cover lines in a monospace face at ten characters an
 * inch) on A4. `png` paints one sheet at 300 dpi, grayscale, and writes it
 * with libpng's defaults; `pngs` PAGES such sheets, each on a surface of its
 * own, to OUT.png, OUT-2.png and on; `pdf` writes PAGES such sheets to a PDF
 * file with cairo's PDF surface.
 * Usage: bench_plain_sheets png OUT.png | pngs PAGES OUT | pdf PAGES OUT.pdf */
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define DOTS_PER_INCH 300.0
#define COLUMN (72.0 / 10)
#define ROW (72.0 / 8)
#define ROWS 38
#define COLUMNS 47
#define LEFT 18.0
#define TOP 36.0

static void text(cairo_t* cr, int row, int column, double width, const char* words) {
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, 9.5 * width, 9.5);
  cairo_set_font_matrix(cr, &size);
  cairo_move_to(cr, LEFT + column * COLUMN, TOP + row * ROW + 7);
  cairo_show_text(cr, words);
}

/* One cell of a frame line: a stroke across it at mid height, and the half
 * of a stroke down it where a corner or a tee joins the sides. */
static void frame_cell(cairo_t* cr, int row, int column, int up, int down) {
  const double x = LEFT + column * COLUMN, y = TOP + row * ROW, middle = y + ROW / 2;
  const double from = column == 0 ? x + COLUMN / 2 : x;
  const double to = column == COLUMNS - 1 ? x + COLUMN / 2 : x + COLUMN;
  cairo_move_to(cr, from, middle);
  cairo_line_to(cr, to, middle);
  if (column != 0 && column != COLUMNS - 1) return;
  cairo_move_to(cr, x + COLUMN / 2, up ? y : middle);
  cairo_line_to(cr, x + COLUMN / 2, down ? y + ROW : middle);
}

/* The insert as the printer prints it, cell by cell: a frame of 47 columns
 * by ROWS lines of box-drawing characters, with a fold line below the first
 * and above the last line; the title in double width in both end strips, two
 * cover lines in double width, and the cut and fold marks beside it. */
static void paint(cairo_t* cr) {
  cairo_set_line_width(cr, 0.6);
  for (int row = 0; row < ROWS; ++row) {
    const int across = row == 0 || row == 2 || row == ROWS - 3 || row == ROWS - 1;
    for (int column = 0; column < COLUMNS; ++column) {
      if (across) {
        frame_cell(cr, row, column, row != 0, row != ROWS - 1);
      } else if (column == 0 || column == COLUMNS - 1) {
        cairo_move_to(cr, LEFT + (column + 0.5) * COLUMN, TOP + row * ROW);
        cairo_line_to(cr, LEFT + (column + 0.5) * COLUMN, TOP + (row + 1) * ROW);
      }
    }
    cairo_stroke(cr);
  }
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  text(cr, 1, 1, 2, "Greatest Hits");
  text(cr, ROWS - 2, 1, 2, "Greatest Hits");
  text(cr, 4, 1, 2, "The Best Of");
  text(cr, 5, 1, 2, "1985 - 1995");
  text(cr, 0, COLUMNS + 1, 1, "- cut here");
  text(cr, 2, COLUMNS + 1, 1, "- fold here");
  text(cr, ROWS - 3, COLUMNS + 1, 1, "- fold here");
  text(cr, ROWS - 1, COLUMNS + 1, 1, "- cut here");
}

static int write_png(cairo_surface_t* ink, const char* path) {
  FILE* out = fopen(path, "wb");
  if (!out) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, out);
  const int w = cairo_image_surface_get_width(ink), h = cairo_image_surface_get_height(ink);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_invert_mono(png);
  cairo_surface_flush(ink);
  const unsigned char* data = cairo_image_surface_get_data(ink);
  const int stride = cairo_image_surface_get_stride(ink);
  for (int y = 0; y < h; ++y) png_write_row(png, data + (size_t)y * (size_t)stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return fclose(out) != 0;
}

static int png_sheet(const char* path) {
  cairo_surface_t* ink = cairo_image_surface_create(CAIRO_FORMAT_A8, 2480, 3508);
  cairo_t* cr = cairo_create(ink);
  cairo_scale(cr, DOTS_PER_INCH / 72, DOTS_PER_INCH / 72);
  paint(cr);
  cairo_destroy(cr);
  const int failed = write_png(ink, path);
  cairo_surface_destroy(ink);
  return failed;
}

static int png_sheets(int pages, const char* out) {
  char path[4096];
  for (int page = 1; page <= pages; ++page) {
    if (page == 1)
      snprintf(path, sizeof path, "%s.png", out);
    else
      snprintf(path, sizeof path, "%s-%d.png", out, page);
    if (png_sheet(path) != 0) return 1;
  }
  return 0;
}

static int pdf_pages(int pages, const char* path) {
  cairo_surface_t* pdf = cairo_pdf_surface_create(path, 595.276, 841.89);
  cairo_t* cr = cairo_create(pdf);
  for (int page = 0; page < pages; ++page) {
    paint(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const int failed = cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  return failed;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "png") == 0) return png_sheet(argv[2]);
  if (argc == 4 && strcmp(argv[1], "pngs") == 0) return png_sheets(atoi(argv[2]), argv[3]);
  if (argc == 4 && strcmp(argv[1], "pdf") == 0) return pdf_pages(atoi(argv[2]), argv[3]);
  fputs("usage: bench_plain_sheets png OUT.png | pngs PAGES OUT | pdf PAGES OUT.pdf\n", stderr);
  return 2;
}
