// Build-time tool: turns the icon's PNG files into a C++ header of RGBA pixels for the window.
//
//   qorvane-icon-pixels OUT.h ICON.png...
//
// The game carries its window icon inside the program, so the taskbar shows it wherever the game
// runs from, and the program itself needs no PNG decoder.
#include <FL/Fl_PNG_Image.H>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kMaxSide = 256; // a window icon larger than this would only bloat the program

bool Fail(const std::string &what) {
  std::fprintf(stderr, "qorvane-icon-pixels: %s\n", what.c_str());
  return false;
}

// Appends one icon as an RGBA array named name; false when the file is not a usable square icon.
bool AppendIcon(const char *path, const std::string &name, std::string &out, int &side) {
  Fl_PNG_Image png(path);
  const int w = png.w(), h = png.h(), depth = png.d();
  if (png.fail() || w <= 0 || w != h || w > kMaxSide || depth < 1 || depth > 4 ||
      png.count() != 1 || !png.data() || !png.data()[0])
    return Fail(std::string(path) + ": not a square PNG icon of at most 256 pixels");
  const int line = png.ld() ? png.ld() : w * depth;
  const auto *px = reinterpret_cast<const unsigned char *>(png.data()[0]);
  out += "inline constexpr unsigned char " + name + "[] = {";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char *p = px + y * line + x * depth;
      // Grey and grey+alpha come as 1 and 2 channels, colour as 3 and 4.
      const unsigned char r = p[0], g = depth >= 3 ? p[1] : p[0], b = depth >= 3 ? p[2] : p[0];
      const unsigned char a = depth == 4 ? p[3] : depth == 2 ? p[1] : 255;
      out += (x % 4 == 0 ? "\n   " : "");
      for (unsigned char c : {r, g, b, a})
        out += " " + std::to_string(c) + ",";
    }
  out += "\n};\n";
  side = w;
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qorvane-icon-pixels OUT.h ICON.png...\n");
    return 2;
  }
  std::string out = "// Generated from the game's icon by qorvane-icon-pixels; do not edit.\n"
                    "#pragma once\n\nnamespace game_icon {\n\n";
  std::string table = "struct TIconPixels {\n  int side;\n  const unsigned char *rgba;\n};\n"
                      "inline constexpr TIconPixels kIcons[] = {\n";
  for (int i = 2; i < argc; ++i) {
    const std::string name = "kIcon" + std::to_string(i - 2);
    int side = 0;
    if (!AppendIcon(argv[i], name, out, side))
      return 1;
    table += "    {" + std::to_string(side) + ", " + name + "},\n";
  }
  out += "\n" + table + "};\n\n} // namespace game_icon\n";

  const std::string tmp = std::string(argv[1]) + ".tmp";
  std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file || std::rename(tmp.c_str(), argv[1]) != 0) {
    Fail(std::string("cannot write ") + argv[1]);
    return 1;
  }
  return 0;
}
