// Benchmark hooks shared by the game's bench program and the minimal FLTK program.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/probe/files.h"
#include "tests/probe/x_pixels.h"
#include "window/toolkit.h"

// The driver starts a program with QORVANE_BENCH_FD set to the write end of a pipe; the program
// writes "key value" lines to it. Times are steady-clock (CLOCK_MONOTONIC) nanoseconds, the clock
// the driver reads just before it forks, so a reported time minus the fork time is the start-up.
namespace bench {

inline long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CPU time this process has used so far (all threads), in nanoseconds (microsecond steps).
inline long long CpuNs() {
  return static_cast<long long>(std::clock()) * (1000000000LL / CLOCKS_PER_SEC);
}

inline int EnvInt(const char *name, int fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

inline std::string EnvText(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

// The labels of a button column, one per line.
inline std::vector<std::string> EnvLines(const char *name) {
  std::vector<std::string> out;
  std::string all = EnvText(name), line;
  for (char c : all) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty())
    out.push_back(line);
  return out;
}

inline void Report(const char *key, long long value) {
  static const int fd = EnvInt("QORVANE_BENCH_FD", -1);
  if (fd < 0)
    return;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", key, value);
  if (n > 0 && write(fd, line, static_cast<size_t>(n)) != n)
    std::_Exit(3);
}

// Peak resident set size so far, in KiB, as the kernel counts it (VmHWM).
inline long long PeakRssKiB() {
  return qtest::StatusKiB("VmHWM");
}

// Starts the peak resident size afresh from the present one (Linux 4.0 and later), so that the
// buffers of a pixel check the benchmark makes are not counted in the peak that follows. Those
// buffers (a screen grab, a decoded plate) are freed by then but their pages would stay resident
// inside the heap and count as the program's: they are given back to the system first.
inline void ForgetPeakRss() {
  malloc_trim(0);
  if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Everything that is damaged gets drawn and the X server has carried out every request.
inline void FlushAndSync() {
  Fl::flush();
  XSync(fl_display, False);
}

// Waits until the window has been mapped and exposed, then draws it and syncs with the server.
inline void WaitUntilDrawn(Fl_Window *win) {
  win->wait_for_expose();
  FlushAndSync();
}

// Mean absolute difference per channel between a rectangle of the window as the X server holds
// it and the RGB pixels expected there (w * h * 3 bytes); 255 when the rectangle cannot be read.
inline double ScreenDifference(Fl_Window *win, int x, int y, int w, int h,
                               const unsigned char *expected) {
  return qtest::MeanDifference(qtest::ReadRgb(fl_display, fl_xid(win), x, y, w, h), expected);
}

// The same for a rectangle given in layout units: read at the device pixels it covers at the
// window's factor, against expected pixels of that device size.
inline double LayoutDifference(Fl_Window *win, float scale, int x, int y, int w, int h,
                               const unsigned char *expected) {
  return ScreenDifference(win, toolkit::DevicePixels(x, scale), toolkit::DevicePixels(y, scale),
                          toolkit::DevicePixels(w, scale), toolkit::DevicePixels(h, scale),
                          expected);
}

// The window's factor, as the driver reads it: thousandths.
inline void ReportScale(Fl_Window *win) {
  Report("scale_x1000", static_cast<long long>(toolkit::Scale(win) * 1000.0f + 0.5f));
}

// The plates the rooms show: every JPEG in data/media/img, by name.
inline std::vector<std::string> Plates() {
  const std::string dir = "data/media/img";
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
        out.push_back(name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Runs a room change's picture work (work(path)) on every plate, round after round so that a
// busy moment of the machine is spread over all of them, and reports each wall time as
// "plate_ns_NAME".
template <class TWork> void TimePlates(int rounds, TWork work) {
  const std::vector<std::string> plates = Plates();
  for (int r = 0; r < rounds; ++r)
    for (const std::string &name : plates) {
      const long long t0 = NowNs();
      work("data/media/img/" + name);
      const long long ns = NowNs() - t0;
      Report(("plate_ns_" + name).c_str(), ns);
    }
}

// Writes a text to a file in the dump folder the driver gave (QORVANE_BENCH_DUMP), if any.
inline void Dump(const char *name, const std::string &text) {
  const std::string dir = EnvText("QORVANE_BENCH_DUMP");
  if (dir.empty())
    return;
  FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f)
    std::_Exit(4);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

} // namespace bench
