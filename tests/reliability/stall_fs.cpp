// A FUSE folder whose reads can stall, like a hung network mount: good.jpg is served at once,
// stall.jpg only after STALL_SECONDS (8 unless given), and every read of slow.jpg takes
// SLOW_SECONDS (0.6 unless given), as on a far-away share where each read is a round trip, and
// grows.jpg doubles in length (the picture twice) as soon as it is first read.
// Usage: stall_fs PICTURE MOUNTPOINT.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string gBytes; // the picture every file holds
double gStallSeconds = 8;
double gSlowSeconds = 0.6;
std::atomic<bool> gGrown{false}; // grows.jpg has been read once

bool Known(const char *path) {
  return std::strcmp(path, "/good.jpg") == 0 || std::strcmp(path, "/stall.jpg") == 0 ||
         std::strcmp(path, "/slow.jpg") == 0 || std::strcmp(path, "/grows.jpg") == 0;
}

int GetAttr(const char *path, struct stat *st, fuse_file_info *) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (!Known(path))
    return -ENOENT;
  st->st_mode = S_IFREG | 0644;
  st->st_nlink = 1;
  const bool grown = std::strcmp(path, "/grows.jpg") == 0 && gGrown;
  st->st_size = static_cast<off_t>(gBytes.size() * (grown ? 2 : 1));
  return 0;
}

int ReadDir(const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0)
    return -ENOENT;
  for (const char *name : {".", "..", "good.jpg", "stall.jpg", "slow.jpg", "grows.jpg"})
    fill(buf, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int Open(const char *path, fuse_file_info *fi) {
  if (!Known(path))
    return -ENOENT;
  // Every read reaches this program, never the kernel's page cache.
  fi->direct_io = 1;
  return 0;
}

// Waits in short naps, so that a SIGTERM (which ends the session) ends it soon; false when it did.
bool Nap(double seconds) {
  fuse_session *session = fuse_get_session(fuse_get_context()->fuse);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until && !fuse_session_exited(session))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !fuse_session_exited(session);
}

int Read(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *) {
  const bool stall = std::strcmp(path, "/stall.jpg") == 0;
  if ((stall || std::strcmp(path, "/slow.jpg") == 0) && !Nap(stall ? gStallSeconds : gSlowSeconds))
    return -EIO;
  const bool grows = std::strcmp(path, "/grows.jpg") == 0;
  if (grows)
    gGrown = true;
  const size_t length = gBytes.size() * (grows ? 2 : 1);
  if (offset >= static_cast<off_t>(length))
    return 0;
  const size_t n = std::min(size, length - static_cast<size_t>(offset));
  for (size_t i = 0; i < n; ++i)
    buf[i] = gBytes[(static_cast<size_t>(offset) + i) % gBytes.size()];
  return static_cast<int>(n);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3)
    return 2;
  std::ifstream in(argv[1], std::ios::binary);
  gBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (gBytes.empty())
    return 2;
  if (const char *s = std::getenv("STALL_SECONDS"))
    gStallSeconds = std::atof(s);
  if (const char *s = std::getenv("SLOW_SECONDS"))
    gSlowSeconds = std::atof(s);
  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.read = Read;
  // Sizes are asked for afresh every time, so a file that grows is seen to grow.
  ops.init = [](fuse_conn_info *, fuse_config *config) -> void * {
    config->attr_timeout = 0;
    return nullptr;
  };
  // In the foreground, many threads: a stalled read must not hold up the others.
  char *args[] = {argv[0], const_cast<char *>("-f"), argv[2], nullptr};
  return fuse_main(3, args, &ops, nullptr);
}
