// The illustrations as files: each plate a room names is a baseline JPEG at twice the panel's size,
// small enough to load whole, and the icon is drawn at every size it is installed at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <FL/Fl_PNG_Image.H>

#include "content/tables.h"
#include "tests/probe/files.h"
#include "window/image_loader.h"
#include "window/layout.h"

namespace fs = std::filesystem;

namespace {

// Plates are drawn at twice the panel's size so they stay sharp on a 2x screen.
constexpr int kPlateW = 2 * layout::kPanelW, kPlateH = 2 * layout::kPanelH;
// As tools/assets/render-art.sh caps them.
constexpr std::size_t kMaxPlateBytes = 192 * 1024;

std::vector<uint8_t> ReadAll(const fs::path &p) {
  const std::string bytes = qtest::ReadFile(p);
  return {bytes.begin(), bytes.end()};
}

struct TFrame {
  int marker = 0;                // 0xC0 baseline, 0xC2 progressive, ...; 0 if none was found
  std::vector<uint8_t> sampling; // per component, horizontal << 4 | vertical
};

// The start-of-frame segment of a JPEG, looked for until the data runs out or stops looking like a
// marker segment.
TFrame ReadFrame(const std::vector<uint8_t> &b) {
  TFrame f;
  std::size_t i = 2;
  while (i + 4 <= b.size() && b[i] == 0xFF) {
    const uint8_t m = b[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      f.marker = m;
      // Length, precision, height, width, component count, then three bytes per component.
      if (i + 10 <= b.size()) {
        const std::size_t n = b[i + 9];
        for (std::size_t c = 0; c < n && i + 12 + 3 * c <= b.size(); ++c)
          f.sampling.push_back(b[i + 11 + 3 * c]);
      }
      return f;
    }
    i += 2 + ((static_cast<std::size_t>(b[i + 2]) << 8) | b[i + 3]);
  }
  return f;
}

} // namespace

TEST(ContentPictures, EveryPlateIsABaselineJpegAtTwiceThePanelSize) {
  std::set<std::string> plates;
  for (const auto &r : content::kRoomTable)
    plates.insert(r.imgFn);
  EXPECT_EQ(plates.size(), 9u) << "the book has nine plates";

  for (const std::string &rel : plates) {
    SCOPED_TRACE(rel);
    const fs::path path = fs::path(QORVANE_SOURCE_DIR) / rel;
    ASSERT_TRUE(fs::is_regular_file(path));
    const std::vector<uint8_t> bytes = ReadAll(path);
    EXPECT_LT(bytes.size(), kMaxPlateBytes);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8) << "not a JPEG";
    const TFrame frame = ReadFrame(bytes);
    EXPECT_EQ(frame.marker, 0xC0) << "not a baseline JPEG";
    EXPECT_EQ(frame.sampling.size(), 3u) << "not a colour JPEG";
    for (int s : frame.sampling)
      EXPECT_EQ(s, 0x11) << "colour subsampled: the red digits would blur";
    picture::TRgb img;
    ASSERT_TRUE(picture::DecodeJpegFile(path.string(), img));
    EXPECT_EQ(img.w, kPlateW);
    EXPECT_EQ(img.h, kPlateH);
  }
}

// A picture is added in one place, its SVG in art/ (rendered into data/media/img/) and the room
// that names it: the two folders and the room table hold the same plates, so the renderer, the
// contact sheet and the install, which list the folders, never miss one.
TEST(ContentPictures, ArtRenderedPlatesAndRoomsNameTheSamePictures) {
  auto stems = [](const fs::path &dir, const std::string &ext) {
    std::set<std::string> out;
    for (const fs::directory_entry &e : fs::directory_iterator(dir))
      if (e.path().extension() == ext && e.path().stem() != "qorvane-icon")
        out.insert(e.path().stem().string());
    return out;
  };
  std::set<std::string> named;
  for (const auto &r : content::kRoomTable)
    named.insert(fs::path(r.imgFn).stem().string());
  const fs::path root = QORVANE_SOURCE_DIR;
  EXPECT_EQ(stems(root / "art", ".svg"), named)
      << "a plate's source without a room, or the reverse";
  EXPECT_EQ(stems(root / "data/media/img", ".jpg"), named) << "render with tools/assets/render-art.sh";
}

TEST(ContentPictures, IconIsDrawnAtEveryInstalledSize) {
  const fs::path icons = fs::path(QORVANE_SOURCE_DIR) / "data/icons/hicolor";
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> png =
        ReadAll(icons / (std::to_string(size) + "x" + std::to_string(size)) / "apps/qorvane.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // IHDR follows the signature: width and height, big-endian, at bytes 16 and 20.
    auto be32 = [&](std::size_t at) {
      return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
  }
  EXPECT_EQ(ReadAll(icons / "scalable/apps/qorvane.svg"),
            ReadAll(fs::path(QORVANE_SOURCE_DIR) / "art/qorvane-icon.svg"))
      << "the scalable icon is its source, copied by tools/assets/render-art.sh";
}

// The string tied round the parcel crosses the left face from the lid to the bottom edge in one
// piece (in the icon's 64-unit drawing, down x = 19 from y 31.5 to 56). A break in it shows as a
// brown notch from 32 px up, so every row of that stretch must have string-coloured pixels.
TEST(ContentPictures, IconStringRunsUnbrokenDownTheLeftFace) {
  const fs::path icons = fs::path(QORVANE_SOURCE_DIR) / "data/icons/hicolor";
  for (int size : {32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string path =
        (icons / (std::to_string(size) + "x" + std::to_string(size)) / "apps/qorvane.png").string();
    Fl_PNG_Image png(path.c_str());
    ASSERT_FALSE(png.fail()) << path;
    ASSERT_EQ(png.w(), size);
    ASSERT_GE(png.d(), 3);
    const int line = png.ld() ? png.ld() : png.w() * png.d();
    const auto *px = reinterpret_cast<const unsigned char *>(png.data()[0]);
    const double unit = size / 64.0;
    const int x = static_cast<int>(19 * unit);
    int broken = 0;
    for (int y = static_cast<int>(33 * unit) + 1; y < static_cast<int>(54.5 * unit); ++y) {
      int lightest = 0; // the string is paper-coloured, the face kraft brown
      for (int dx = -1; dx <= 1; ++dx) {
        const unsigned char *p = px + y * line + (x + dx) * png.d();
        lightest = std::max(lightest, static_cast<int>(std::min({p[0], p[1], p[2]})));
      }
      if (lightest < 150) {
        ++broken;
        ADD_FAILURE() << "no string at row " << y << " of the left face (lightest " << lightest
                      << ")";
      }
    }
    EXPECT_EQ(broken, 0);
  }
}
