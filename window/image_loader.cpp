// Illustration loading: a bounded libjpeg decoder and the cover-fitting resampler.
#include "window/image_loader.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace picture {
namespace {

// libjpeg reports errors through a callback that must not return; we jump back to the decoder.
// Warnings (a truncated file, corrupt data) count as errors too: a half-decoded picture is
// never shown.
struct TJpegErr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr c) {
  std::longjmp(reinterpret_cast<TJpegErr *>(c->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr c, int level) {
  if (level < 0)
    std::longjmp(reinterpret_cast<TJpegErr *>(c->err)->jump, 1);
}

void OnJpegOutput(j_common_ptr) {}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Called by libjpeg after every row of blocks it reads or writes, and by our source after every
// read: the place to stop a decode that has too many scans or has run too long.
struct TJpegProgress {
  jpeg_progress_mgr pub;
  double deadline;
  unsigned calls;
};

// The thread's CPU clock is a system call, on some machines dearer than decoding a row of a plate:
// it is read on every 16th call only, which still stops a decode within milliseconds of its budget.
constexpr unsigned kClockEvery = 16;

void CheckBudget(j_common_ptr c) {
  auto *progress = reinterpret_cast<TJpegProgress *>(c->progress);
  const auto *d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kMaxScans ||
      (progress->calls++ % kClockEvery == 0 && CpuSeconds() > progress->deadline))
    c->err->error_exit(c);
}

// A file's bytes, read by the reader thread so that a file system whose reads stall (a hung
// network mount, a slow FUSE folder) holds up the window for kMaxReadSeconds at most. The reader
// only fills this buffer; when it is late, the load has failed and the reader finishes alone.
struct TFileRead {
  std::string path;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool ok = false;
  uint8_t *bytes = nullptr; // malloc'd: the reader never throws, whatever memory is left
  std::size_t size = 0;
  ~TFileRead() { std::free(bytes); }
};

// One thread reads every picture, one file at a time, and waits for the next between loads: a
// room change costs no thread start, and a process without an arena limit (the tests) does not
// gather malloc arenas, one per short-lived thread. A reader whose read came late is retired: it
// ends once that read returns, and the next load starts a new reader.
struct TReader {
  std::mutex lock;
  std::condition_variable wake;
  std::shared_ptr<TFileRead> job; // posted by the loader, taken by the reader
  bool retired = false;
};

std::mutex gReaderLock;              // the loader's side: which reader serves the next load
std::shared_ptr<TReader> gReader;    // null before the first load and after a late read
std::atomic<int> gStalledReaders{0}; // retired readers still blocked in a read
constexpr int kMaxStalledReads = 4;  // past this many, a load with no reader fails at once

bool ReadAll(const std::string &path, uint8_t *&bytes, std::size_t &size) {
  // Only a regular file is a picture. A FIFO would block open() until a writer came, so the
  // path is looked at first and opened without blocking; the descriptor is checked again.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes)
    return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  bool ok =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxFileBytes;
  // Exactly the size looked at, no byte more: on a share where every read is a round trip, a
  // picture is one read and not a second one that only finds the end.
  const std::size_t want = ok ? static_cast<std::size_t>(st.st_size) : 0;
  ok = ok && (bytes = static_cast<uint8_t *>(std::malloc(want))) != nullptr;
  size = 0;
  while (ok && size < want) {
    const ssize_t n = read(fd, bytes + size, want - size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) // an error, or the file shrank
      ok = false;
    else
      size += static_cast<std::size_t>(n);
  }
  // A file that changed size while it was read is not the picture that was looked at; one that
  // grew is told by its size now, which costs no read.
  struct stat after;
  ok = ok && fstat(fd, &after) == 0 && after.st_size == st.st_size;
  close(fd);
  return ok;
}

void *ReaderMain(void *arg) {
  std::shared_ptr<TReader> reader = std::move(*static_cast<std::shared_ptr<TReader> *>(arg));
  delete static_cast<std::shared_ptr<TReader> *>(arg);
  std::unique_lock<std::mutex> waiting(reader->lock);
  for (;;) {
    reader->wake.wait(waiting, [&reader] { return reader->job || reader->retired; });
    if (!reader->job)
      break; // retired between two reads
    const std::shared_ptr<TFileRead> job = std::move(reader->job);
    waiting.unlock();
    uint8_t *bytes = nullptr;
    std::size_t size = 0;
    const bool ok = ReadAll(job->path, bytes, size);
    {
      std::lock_guard<std::mutex> guard(job->lock);
      job->bytes = bytes;
      job->size = size;
      job->ok = ok;
      job->done = true;
    }
    job->finished.notify_one();
    waiting.lock();
    if (reader->retired)
      break;
  }
  waiting.unlock();
  gStalledReaders.fetch_sub(1);
  return nullptr;
}

// A reader to post the next read to: the one that served the last, or a new one.
std::shared_ptr<TReader> Reader() {
  if (gReader)
    return gReader;
  if (gStalledReaders.load() >= kMaxStalledReads)
    return nullptr;
  auto reader = std::make_shared<TReader>();
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0)
    return nullptr;
  // A small stack: the reader calls little, and an address-space limit leaves room for it.
  pthread_attr_setstacksize(&attr, kReaderStackBytes);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto *hold = new std::shared_ptr<TReader>(reader);
  pthread_t thread;
  const int started = pthread_create(&thread, &attr, ReaderMain, hold);
  pthread_attr_destroy(&attr);
  if (started != 0) {
    delete hold;
    return nullptr;
  }
  gReader = reader;
  return reader;
}

// The file's bytes, or null when it is no picture file, could not be read, or was not read
// within kMaxReadSeconds.
std::shared_ptr<TFileRead> ReadFile(const std::string &path) {
  std::lock_guard<std::mutex> loader(gReaderLock);
  const std::shared_ptr<TReader> reader = Reader();
  if (!reader)
    return nullptr;
  auto read = std::make_shared<TFileRead>();
  read->path = path;
  {
    std::lock_guard<std::mutex> guard(reader->lock);
    reader->job = read;
  }
  reader->wake.notify_one();
  std::unique_lock<std::mutex> guard(read->lock);
  const auto limit = std::chrono::duration<double>(kMaxReadSeconds);
  if (!read->finished.wait_for(guard, limit, [&read] { return read->done; })) {
    // Counted before the reader can end, so its decrement never comes first.
    gStalledReaders.fetch_add(1);
    {
      std::lock_guard<std::mutex> retire(reader->lock);
      reader->retired = true;
    }
    reader->wake.notify_one(); // it may have finished and be waiting for the next read already
    gReader.reset();
    return nullptr;
  }
  return read->ok ? read : nullptr;
}

// Print and photo tools store CMYK inverted when they write an Adobe marker (YCCK is always
// written that way); without the marker the ink values are stored as they are.
inline uint8_t Ink(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) {
    ink = 255 - ink;
    black = 255 - black;
  }
  return static_cast<uint8_t>((ink * black + 127) / 255);
}

// The next 0xFF byte at or after i (memchr: a room's picture is scanned on every move), or size.
std::size_t NextFF(const uint8_t *data, std::size_t size, std::size_t i) {
  if (i >= size)
    return size;
  const void *at = std::memchr(data + i, 0xFF, size - i);
  return at ? static_cast<std::size_t>(static_cast<const uint8_t *>(at) - data) : size;
}

// The number of scans in a JPEG stream, found by walking its marker segments and stepping over
// each scan's entropy-coded data (where a 0xFF byte is always followed by 0 or a restart marker).
long CountScans(const uint8_t *data, std::size_t size) {
  long scans = 0;
  std::size_t i = 2;
  while ((i = NextFF(data, size, i)) + 1 < size) {
    const uint8_t m = data[i + 1];
    if (m == 0xFF) { // fill byte
      ++i;
      continue;
    }
    if (m == 0xD9) // end of image
      break;
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 3 >= size)
      break;
    i += 2 + (static_cast<std::size_t>(data[i + 2]) << 8 | data[i + 3]);
    if (m != 0xDA)
      continue;
    ++scans;
    while ((i = NextFF(data, size, i)) + 1 < size &&
           (data[i + 1] == 0x00 || (data[i + 1] >= 0xD0 && data[i + 1] <= 0xD7)))
      ++i;
  }
  return scans;
}

// The blocks of all components times the scans: refused before a single block is decoded when
// it is more than any photo asks for.
bool WorkWithinBounds(const jpeg_decompress_struct &cinfo, long scans) {
  long blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += static_cast<long>(cinfo.comp_info[c].width_in_blocks) *
              static_cast<long>(cinfo.comp_info[c].height_in_blocks);
  return scans <= kMaxScans && blocks <= kMaxBlockScans / std::max(scans, 1L);
}

// Everything between setjmp and a possible longjmp is plain C data: no C++ object is created
// there whose destructor a jump could skip.
bool Decode(const uint8_t *data, std::size_t size, TRgb &out, int minW, int minH) {
  jpeg_decompress_struct cinfo;
  TJpegErr err;
  TJpegProgress progress;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.emit_message = OnJpegMessage;
  err.pub.output_message = OnJpegOutput;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out.w = out.h = 0;
    out.px.clear();
    out.px.shrink_to_fit();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.pub.progress_monitor = CheckBudget;
  progress.deadline = CpuSeconds() + kMaxDecodeSeconds;
  progress.calls = 0;
  cinfo.progress = &progress.pub;
  jpeg_mem_src(&cinfo, const_cast<unsigned char *>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!WorkWithinBounds(cinfo, CountScans(data, size)))
    cinfo.err->error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Big pictures: let the DCT shrink them by 2, 4 or 8 while they still cover the panel.
  cinfo.scale_num = 1;
  for (unsigned denom = 8; denom > 1; denom /= 2) {
    cinfo.scale_denom = denom;
    jpeg_calc_output_dimensions(&cinfo);
    if (minW > 0 && minH > 0 && cinfo.output_width >= static_cast<unsigned>(minW) &&
        cinfo.output_height >= static_cast<unsigned>(minH))
      break;
    cinfo.scale_denom = 1;
  }
  jpeg_calc_output_dimensions(&cinfo);
  const long w = cinfo.output_width, h = cinfo.output_height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
    cinfo.err->error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
  // What libjpeg may keep (with no backing store it fails cleanly beyond this) next to the
  // pixels we keep.
  cinfo.mem->max_memory_to_use = kMaxDecodeBytes - w * h * 3;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != (cmyk ? 4 : 3))
    cinfo.err->error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
  out.w = static_cast<int>(w);
  out.h = static_cast<int>(h);
  // Memory that runs out is a failed load like any other; the jump must not leave a catch block.
  bool sized = true;
  try {
    out.px.resize(static_cast<std::size_t>(w) * h * 3);
  } catch (const std::bad_alloc &) {
    sized = false;
  }
  if (!sized)
    cinfo.err->error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
  JSAMPARRAY inks = cmyk ? cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo),
                                                   JPOOL_IMAGE, cinfo.output_width * 4, 1)
                         : nullptr;
  const bool inverted = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t *rgb = &out.px[static_cast<std::size_t>(cinfo.output_scanline) * w * 3];
    JSAMPROW row = cmyk ? inks[0] : rgb;
    jpeg_read_scanlines(&cinfo, &row, 1);
    for (long x = 0; cmyk && x < w; ++x) {
      const JSAMPLE *p = &inks[0][x * 4];
      for (int c = 0; c < 3; ++c)
        rgb[x * 3 + c] = Ink(p[c], p[3], inverted);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// For one axis: which source samples make up each output sample, and with what weight.
struct TTap {
  int first = 0;
  std::vector<double> w;
};

std::vector<TTap> AxisTaps(int srcLen, int outLen, double scale) {
  const double offset = (srcLen * scale - outLen) / 2.0; // cropped away before the first sample
  std::vector<TTap> taps(outLen);
  for (int i = 0; i < outLen; ++i) {
    TTap &t = taps[i];
    if (scale >= 1.0) {
      // Enlarging (or 1:1): bilinear between the two nearest source samples.
      double u = (i + offset + 0.5) / scale - 0.5;
      if (u < 0)
        u = 0;
      if (u > srcLen - 1)
        u = srcLen - 1;
      int i0 = static_cast<int>(std::floor(u));
      double f = u - i0;
      t.first = i0;
      if (f > 1e-9 && i0 + 1 < srcLen)
        t.w = {1.0 - f, f};
      else
        t.w = {1.0};
    } else {
      // Shrinking: average every source sample the output sample covers, by overlap.
      double a = (i + offset) / scale, b = (i + 1 + offset) / scale;
      int i0 = std::max(0, static_cast<int>(std::floor(a)));
      int i1 = std::min(srcLen, static_cast<int>(std::ceil(b)));
      t.first = i0;
      double sum = 0;
      for (int k = i0; k < i1; ++k) {
        double ov = std::min<double>(b, k + 1) - std::max<double>(a, k);
        t.w.push_back(ov > 0 ? ov : 0);
        sum += t.w.back();
      }
      if (t.w.empty()) {
        t.first = std::min(i0, srcLen - 1);
        t.w = {1.0};
      } else {
        for (double &x : t.w)
          x /= sum;
      }
    }
  }
  return taps;
}

// A buffer already in out is decoded into when it is big enough: the window passes the one it
// showed before, so a room change allocates no new pixels.
void Reset(TRgb &out) {
  out.w = out.h = 0;
  out.px.clear();
}

} // namespace

bool DecodeJpegFile(const std::string &path, TRgb &out, int minW, int minH) {
  Reset(out);
  std::shared_ptr<TFileRead> read = ReadFile(path);
  return read && Decode(read->bytes, read->size, out, minW, minH);
}

bool DecodeJpegMemory(const uint8_t *data, std::size_t size, TRgb &out, int minW, int minH) {
  Reset(out);
  if (!data || size == 0 || size > static_cast<std::size_t>(kMaxFileBytes))
    return false;
  return Decode(data, size, out, minW, minH);
}

TRgb CoverFit(const TRgb &src, int pw, int ph) {
  TRgb out;
  if (src.w <= 0 || src.h <= 0 || pw <= 0 || ph <= 0)
    return out;
  // A picture of the panel's own size is shown as it is: at scale 1 every tap below is a single
  // weight of 1.0 on the same pixel, so the resampler would return these very bytes, only slowly.
  if (src.w == pw && src.h == ph)
    return src;
  const double scale = std::max(static_cast<double>(pw) / src.w, static_cast<double>(ph) / src.h);
  const std::vector<TTap> tx = AxisTaps(src.w, pw, scale);
  const std::vector<TTap> ty = AxisTaps(src.h, ph, scale);

  // Horizontal pass over the source rows that the crop keeps, then vertical pass into the panel.
  const int rowLo = ty.front().first;
  const int rowHi = ty.back().first + static_cast<int>(ty.back().w.size());
  std::vector<float> mid(static_cast<std::size_t>(pw) * (rowHi - rowLo) * 3);
  for (int y = rowLo; y < rowHi; ++y) {
    const uint8_t *row = &src.px[static_cast<std::size_t>(y) * src.w * 3];
    float *dst = &mid[static_cast<std::size_t>(y - rowLo) * pw * 3];
    for (int x = 0; x < pw; ++x) {
      double acc[3] = {0, 0, 0};
      for (std::size_t k = 0; k < tx[x].w.size(); ++k) {
        const uint8_t *p = row + (tx[x].first + k) * 3;
        for (int c = 0; c < 3; ++c)
          acc[c] += tx[x].w[k] * p[c];
      }
      for (int c = 0; c < 3; ++c)
        dst[x * 3 + c] = static_cast<float>(acc[c]);
    }
  }
  out.w = pw;
  out.h = ph;
  out.px.resize(static_cast<std::size_t>(pw) * ph * 3);
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      double acc[3] = {0, 0, 0};
      for (std::size_t k = 0; k < ty[y].w.size(); ++k) {
        const float *p = &mid[((ty[y].first - rowLo + k) * pw + x) * 3];
        for (int c = 0; c < 3; ++c)
          acc[c] += ty[y].w[k] * p[c];
      }
      for (int c = 0; c < 3; ++c) {
        double v = std::round(acc[c]);
        out.px[(static_cast<std::size_t>(y) * pw + x) * 3 + c] =
            static_cast<uint8_t>(v < 0     ? 0
                                 : v > 255 ? 255
                                           : v);
      }
    }
  }
  return out;
}

} // namespace picture
