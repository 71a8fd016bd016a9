#pragma once
#include <string>
#include <vector>

namespace cdinsert::test {

// A PNG read back for measuring: which pixels carry ink.
class PngImage {
 public:
  explicit PngImage(const std::string& path);  // an empty image when it cannot be read

  int width() const { return width_; }
  int height() const { return height_; }
  // Darker than mid grey; false outside the image.
  bool dark(int x, int y) const;
  // The centres of the runs of dark pixels along row y (x from..to) or along
  // column x (y from..to), in pixels.
  std::vector<double> runsInRow(int y, int from, int to) const;
  std::vector<double> runsInColumn(int x, int from, int to) const;
  bool anyDark(int left, int top, int right, int bottom) const;
  // The ink in a rectangle, in pixels' worth: each pixel counts its darkness
  // (black 1, white 0), so that renderers that shade edges differently agree.
  double ink(int left, int top, int right, int bottom) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> grey_;
};

// The data of the first chunk of `type` ("IHDR", "pHYs", ...) in the PNG
// file at `path`; empty when there is none.
std::string pngChunk(const std::string& path, const std::string& type);

}  // namespace cdinsert::test
