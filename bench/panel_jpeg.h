// A plain libjpeg decode of a plate at the panel's device size, for the driver and the yardstick.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Device pixels for a length in layout units, rounded as the game's toolkit::DevicePixels does.
inline int DevicePixels(int units, double scale) {
  if (units <= 0)
    return 0;
  return std::max(1, static_cast<int>(std::lround(units * scale)));
}

// Decodes an RGB JPEG at the smallest DCT scale (1/8, 1/4, 1/2 or 1) that still covers w x h,
// the scale the game's loader picks. The plates are drawn at twice the panel's size, so at
// factors 1 and 2 that decode is exactly w x h and needs no resampling; any other size ends the
// process with a message. Returns a new[] array of w * h * 3 bytes.
inline unsigned char *DecodeForPanel(const char *path, int w, int h) {
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    std::fprintf(stderr, "cannot open %s (run it in the game's folder)\n", path);
    std::exit(1);
  }
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  cinfo.scale_num = 1;
  for (unsigned denom = 8; denom > 1; denom /= 2) {
    cinfo.scale_denom = denom;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width >= static_cast<unsigned>(w) &&
        cinfo.output_height >= static_cast<unsigned>(h))
      break;
    cinfo.scale_denom = 1;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != static_cast<unsigned>(w) ||
      cinfo.output_height != static_cast<unsigned>(h)) {
    std::fprintf(stderr,
                 "%s decodes at %ux%u, not at the panel's %dx%d: only the factors at "
                 "which a plate decodes to the panel's size exactly (1 and 2) are measured\n",
                 path, cinfo.output_width, cinfo.output_height, w, h);
    std::exit(1);
  }
  auto *px = new unsigned char[static_cast<std::size_t>(w) * h * 3];
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = px + static_cast<std::size_t>(cinfo.output_scanline) * w * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return px;
}

} // namespace bench
