// Loads an illustration file and fits it to the panel: scaled to cover, centred and cropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// What a decode may cost; a file beyond any of these is a failed load. The two sizes apply to
// the picture as decoded, after the DCT has shrunk it for the panel.
inline constexpr int kMaxSide = 8192;
inline constexpr long kMaxPixels = 16L * 1024 * 1024;
inline constexpr long kMaxFileBytes = 32L * 1024 * 1024;
// Real progressive pictures have about ten scans; each scan is another pass over every block.
inline constexpr int kMaxScans = 64;
// The work a file asks for, counted before anything is decoded: the 8x8 blocks of all its
// components times its scans. A 24-megapixel photo in ten scans without chroma subsampling asks
// for 11 million; 100 megapixels in 4:2:0 and ten scans for 23 million.
inline constexpr long kMaxBlockScans = 24L * 1024 * 1024;
// libjpeg's working memory (a progressive picture's coefficients) and the decoded pixels together.
inline constexpr long kMaxDecodeBytes = 144L * 1024 * 1024;
// Processor time one decode may take before it is abandoned. The counts above refuse the costly
// files before they start; this only stops what they cannot foresee, and is far above what any
// file within them costs on a slow machine.
inline constexpr double kMaxDecodeSeconds = 30.0;
// Wall time the file's bytes may take to arrive (a stalled disk uses no processor time).
inline constexpr double kMaxReadSeconds = 1.0;
inline constexpr std::size_t kReaderStackBytes = 64 * 1024;

struct TRgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px; // w * h * 3 bytes, rows top to bottom
};

// Decodes a baseline or progressive JPEG file, in RGB, greyscale, CMYK or YCCK. Fails (returns
// false) for a missing file, anything but a regular readable file (a FIFO, socket or device
// fails at once, without blocking), anything that is not a JPEG, a truncated or corrupt picture
// (even when part of it would decode), a size of 0, a file whose bytes take longer than
// kMaxReadSeconds to read, memory that runs out, and any file beyond the limits above. When
// minW/minH are given, a large picture is decoded at the smallest DCT scale that still covers
// minW x minH. The pixels go into out.px's own buffer when it holds enough already.
bool DecodeJpegFile(const std::string &path, TRgb &out, int minW = 0, int minH = 0);

// Same, from memory (the fuzzer drives this).
bool DecodeJpegMemory(const uint8_t *data, std::size_t size, TRgb &out, int minW = 0, int minH = 0);

// Cover fitting: scale by the larger of pw/w and ph/h keeping proportions, centre, crop to pw x
// ph. Area-averages when shrinking and interpolates bilinearly when enlarging.
TRgb CoverFit(const TRgb &src, int pw, int ph);

} // namespace picture
