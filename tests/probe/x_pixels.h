// Reads what the X server holds for a window: the one pixel loop of the tests and benchmarks.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace qtest {

// RGB bytes of a rectangle of a drawable, row by row (w * h * 3); empty when it cannot be read.
inline std::vector<unsigned char> ReadRgb(Display *d, Drawable drawable, int x, int y, int w,
                                          int h) {
  std::vector<unsigned char> out;
  XImage *img = XGetImage(d, drawable, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
  if (!img)
    return out;
  out.resize(static_cast<std::size_t>(w) * h * 3);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const unsigned long p = XGetPixel(img, i, j);
      unsigned char *o = &out[(static_cast<std::size_t>(j) * w + i) * 3];
      o[0] = (p >> 16) & 0xFF;
      o[1] = (p >> 8) & 0xFF;
      o[2] = p & 0xFF;
    }
  XDestroyImage(img);
  return out;
}

// Mean absolute difference per channel between pixels read and as many expected RGB bytes; 255
// when nothing could be read.
inline double MeanDifference(const std::vector<unsigned char> &got, const unsigned char *expected) {
  if (got.empty())
    return 255.0;
  double sum = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    sum += std::abs(static_cast<int>(got[i]) - expected[i]);
  return sum / static_cast<double>(got.size());
}

} // namespace qtest
