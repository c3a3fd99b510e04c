// The picture decoder without a window: cover fitting and shrinking, the DCT scale it picks for the
// panel it must cover, and the work a file may ask for.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support.h"
#include "window/image_loader.h"
#include "window/layout.h"

using namespace qtest;

namespace {

void Grey(int, int, unsigned char *px) {
  px[0] = px[1] = px[2] = 128;
}

// A large picture is decoded at the smallest DCT scale (1/2, 1/4, 1/8) that still covers the
// size asked for; one that no smaller scale covers is decoded whole, never at a scale that falls
// short of it.
TEST(PictureTest, TheDctScaleCoversWhatIsAskedForOrIsWhole) {
  using layout::kPanelH;
  using layout::kPanelW;
  const struct {
    int w, h; // the file's size
    int minW, minH;
    int wantW, wantH;
  } cases[] = {
      {2 * kPanelW, 2 * kPanelH, kPanelW, kPanelH, kPanelW, kPanelH},      // a plate at 1/2
      {4 * kPanelW, 4 * kPanelH, kPanelW, kPanelH, kPanelW, kPanelH},      // 1/4
      {8 * kPanelW, 8 * kPanelH, kPanelW, kPanelH, kPanelW, kPanelH},      // 1/8
      {16 * kPanelW, 4 * kPanelH, kPanelW, kPanelH, 4 * kPanelW, kPanelH}, // the height decides
      {500, 400, kPanelW, kPanelH, 500, 400},                         // 1/2 would fall short: whole
      {kPanelW - 1, kPanelH, kPanelW, kPanelH, kPanelW - 1, kPanelH}, // smaller than asked: whole
      {2 * kPanelW, 2 * kPanelH, 0, 0, 2 * kPanelW, 2 * kPanelH},     // nothing asked: whole
  };
  TTempDir dir;
  for (const auto &c : cases) {
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " for " +
                             std::to_string(c.minW) + "x" + std::to_string(c.minH);
    SCOPED_TRACE(what);
    const std::string path = dir.Path() + "/" + what + ".jpg";
    WriteJpeg(path, c.w, c.h, Grey);
    picture::TRgb out;
    ASSERT_TRUE(picture::DecodeJpegFile(path, out, c.minW, c.minH));
    EXPECT_EQ(out.w, c.wantW);
    EXPECT_EQ(out.h, c.wantH);
    EXPECT_EQ(out.px.size(), static_cast<size_t>(out.w) * out.h * 3);
  }
}

// A smooth test card: red grows left to right, green top to bottom.
int gCardW = 0, gCardH = 0;
void Card(int x, int y, unsigned char rgb[3]) {
  rgb[0] = static_cast<unsigned char>(std::lround(255.0 * x / (gCardW - 1)));
  rgb[1] = static_cast<unsigned char>(std::lround(255.0 * y / (gCardH - 1)));
  rgb[2] = 90;
}

// The file decoded and fitted for the panel at factor 1, as the window shows it; empty if the
// load failed.
std::vector<uint8_t> Fitted(const std::string &path) {
  picture::TRgb decoded;
  if (!picture::DecodeJpegFile(path, decoded, layout::kPanelW, layout::kPanelH))
    return {};
  const picture::TRgb fitted = picture::CoverFit(decoded, layout::kPanelW, layout::kPanelH);
  EXPECT_EQ(fitted.w, layout::kPanelW);
  EXPECT_EQ(fitted.h, layout::kPanelH);
  return fitted.px;
}

TEST(PictureTest, CoverFittingKeepsThePictureMiddle) {
  constexpr int kW = layout::kPanelW, kH = layout::kPanelH;
  struct TCase {
    const char *what;
    int w, h;
  } cases[] = {
      {"exact", kW, kH},
      {"taller", kW, kH + 36},
      {"wider", kW + 116, kH},
      {"smaller", kW / 2, kH},
      {"small both ways", 100, 50},
      {"much larger", 8 * kW, 8 * kH},
      {"large and tall", 1200, 4000},
  };
  TTempDir dir;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    gCardW = c.w;
    gCardH = c.h;
    std::string path = dir.Path() + "/card.jpg";
    WriteJpeg(path, c.w, c.h, Card);
    const std::vector<uint8_t> px = Fitted(path);
    ASSERT_FALSE(px.empty());

    const double scale = std::max(double(kW) / c.w, double(kH) / c.h);
    const double ox = (c.w * scale - kW) / 2, oy = (c.h * scale - kH) / 2;
    int worst = 0;
    for (int py = 0; py < kH; py += 7) {
      for (int px_ = 0; px_ < kW; px_ += 11) {
        // Centre of the panel pixel, in source pixels.
        double sx = (px_ + ox + 0.5) / scale - 0.5, sy = (py + oy + 0.5) / scale - 0.5;
        sx = std::min<double>(std::max(sx, 0.0), c.w - 1);
        sy = std::min<double>(std::max(sy, 0.0), c.h - 1);
        const uint8_t *p = &px[(static_cast<size_t>(py) * kW + px_) * 3];
        int dr = std::abs(p[0] - static_cast<int>(std::lround(255.0 * sx / (c.w - 1))));
        int dg = std::abs(p[1] - static_cast<int>(std::lround(255.0 * sy / (c.h - 1))));
        worst = std::max({worst, dr, dg});
      }
    }
    EXPECT_LE(worst, 4) << "the fitted pixels differ from the picture's middle";
  }
}

void Checker(int x, int y, unsigned char rgb[3]) {
  unsigned char v = ((x + y) & 1) ? 255 : 0;
  rgb[0] = rgb[1] = rgb[2] = v;
}

TEST(PictureTest, ShrinkingAveragesInsteadOfAliasing) {
  TTempDir dir;
  for (int factor : {3, 4}) {
    SCOPED_TRACE(factor);
    std::string path = dir.Path() + "/checker.jpg";
    WriteJpeg(path, layout::kPanelW * factor, layout::kPanelH * factor, Checker);
    const std::vector<uint8_t> px = Fitted(path);
    ASSERT_FALSE(px.empty());
    int outliers = 0;
    for (size_t i = 0; i < px.size(); i += 3)
      if (std::abs(px[i] - 128) > 24)
        ++outliers;
    EXPECT_EQ(outliers, 0) << "a fine checkerboard must shrink to an even grey";
  }
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Whether a picture loads depends on what the file asks for, never on how fast the machine is:
// a file that asks for too much is refused before any of it is decoded, and the processor-time
// backstop lies ten times beyond what a 24-megapixel progressive photo costs here, so a machine
// ten times slower, or this one under load, still shows it.
TEST(PictureTest, WorkIsBoundedByWhatTheFileAsksFor) {
  TTempDir dir;
  picture::TRgb out;
  const std::string photo = WritePhoto(dir.Path() + "/photo.jpg", 6000, 4000, {90, 1});
  double start = CpuSeconds();
  ASSERT_TRUE(picture::DecodeJpegFile(photo, out, layout::kPanelW, layout::kPanelH));
  const double photoSeconds = CpuSeconds() - start;
  RecordProperty("photo_cpu_ms", static_cast<int>(photoSeconds * 1000));
  EXPECT_GE(picture::kMaxDecodeSeconds, 10 * photoSeconds);

  // 12 megapixels in 22 scans is within the count; in 64 scans it is not, and is refused at
  // once, though it would decode.
  const std::string within = WritePhoto(dir.Path() + "/22.jpg", 4000, 3000, {90, 22});
  EXPECT_TRUE(picture::DecodeJpegFile(within, out, layout::kPanelW, layout::kPanelH));
  // Refused at once, though they would decode: 12 megapixels in 64 scans asks for too many blocks
  // scanned, and 6 megapixels in 70 scans, within that, for too many scans.
  const struct {
    const char *name;
    int w, h, scans;
  } beyond[] = {{"64.jpg", 4000, 3000, 64}, {"70.jpg", 3000, 2000, 70}};
  for (const auto &c : beyond) {
    SCOPED_TRACE(c.name);
    const std::string path = WritePhoto(dir.Path() + "/" + c.name, c.w, c.h, {90, c.scans});
    start = CpuSeconds();
    EXPECT_FALSE(picture::DecodeJpegFile(path, out, layout::kPanelW, layout::kPanelH));
    EXPECT_LT(CpuSeconds() - start, 0.05) << "a refused file must not be decoded first";
    EXPECT_EQ(out.w, 0);
    EXPECT_TRUE(out.px.empty());
  }
}

void Gradient(int x, int y, unsigned char *px) {
  px[0] = static_cast<unsigned char>(x >> 5);
  px[1] = static_cast<unsigned char>(y >> 5);
  px[2] = static_cast<unsigned char>((x + y) >> 6);
}

// What a decode keeps in memory has two caps of its own: the pixels decoded (a picture asked for
// whole, with no size to cover), and libjpeg's working memory (a progressive picture holds every
// coefficient of the file, whatever scale it is decoded at). Each next to a picture just within.
TEST(PictureTest, MemoryADecodeKeepsIsCapped) {
  TTempDir dir;
  const struct {
    const char *what;
    int side;
    TJpegForm form;
    bool forPanel; // decoded for the panel (the DCT shrinks it), or whole
    bool loads;
  } cases[] = {
      {"4000x4000 whole: 16 million pixels", 4000, {90, 0}, false, true},
      {"4200x4200 whole: over 16 Mi pixels", 4200, {90, 0}, false, false},
      {"4096x4096 progressive: 100 MB of coefficients", 4096, {90, 2}, true, true},
      {"8192x8192 progressive: 400 MB of coefficients", 8192, {90, 2}, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Path() + "/picture.jpg";
    WriteJpeg(path, c.side, c.side, Gradient, c.form);
    picture::TRgb out;
    const bool loaded = c.forPanel
                            ? picture::DecodeJpegFile(path, out, layout::kPanelW, layout::kPanelH)
                            : picture::DecodeJpegFile(path, out);
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(out.px.empty(), !c.loads);
  }
}

// One reader thread serves every load, good, bad or missing: a room change starts no thread (a
// thread per load costs a start and, without an arena limit, a malloc arena each).
TEST(PictureTest, OneReaderThreadServesEveryLoad) {
  const auto others = [] {
    std::set<std::string> tids;
    std::error_code ec;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ec))
      if (task.path().filename() != std::to_string(getpid()))
        tids.insert(task.path().filename());
    return tids;
  };
  picture::TRgb out;
  ASSERT_TRUE(picture::DecodeJpegFile("data/media/img/brownBox.jpg", out, 384, 264));
  const std::set<std::string> reader = others();
  ASSERT_EQ(reader.size(), 1u) << "no reader, or more than one, after the first load";
  for (const char *path : {"data/media/img/paperNote.jpg", "data/media/img/none.jpg", "/dev/null",
                           "data/media/img/flames.jpg", "data/media/img"})
    for (int round = 0; round < 5; ++round) {
      picture::DecodeJpegFile(path, out, 384, 264);
      EXPECT_EQ(others(), reader) << path;
    }
}

} // namespace
