// The picture decoder without a window: the DCT scale it picks for the panel it must cover.
#include <gtest/gtest.h>

#include <string>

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

} // namespace
