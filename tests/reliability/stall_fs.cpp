// A FUSE folder whose reads can stall, like a hung network mount: good.jpg is served at once,
// stall.jpg only after STALL_SECONDS (8 unless given). Usage: stall_fs PICTURE MOUNTPOINT.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string gBytes; // the picture both files hold
double gStallSeconds = 8;

bool Known(const char *path) {
  return std::strcmp(path, "/good.jpg") == 0 || std::strcmp(path, "/stall.jpg") == 0;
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
  st->st_size = static_cast<off_t>(gBytes.size());
  return 0;
}

int ReadDir(const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0)
    return -ENOENT;
  for (const char *name : {".", "..", "good.jpg", "stall.jpg"})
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

int Read(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *) {
  if (std::strcmp(path, "/stall.jpg") == 0) {
    // Stalls in short naps, so that a SIGTERM (which ends the session) ends it soon.
    fuse_session *session = fuse_get_session(fuse_get_context()->fuse);
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(gStallSeconds);
    while (std::chrono::steady_clock::now() < until && !fuse_session_exited(session))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fuse_session_exited(session))
      return -EIO;
  }
  if (offset >= static_cast<off_t>(gBytes.size()))
    return 0;
  const size_t n = std::min(size, gBytes.size() - static_cast<size_t>(offset));
  std::memcpy(buf, gBytes.data() + offset, n);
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
  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.read = Read;
  // In the foreground, many threads: a stalled read must not hold up the others.
  char *args[] = {argv[0], const_cast<char *>("-f"), argv[2], nullptr};
  return fuse_main(3, args, &ops, nullptr);
}
