// Pictures whose bytes are slow to come or too big for the memory left: the window waits a
// second at most, the load fails, the old picture stays and the game goes on.
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/support.h"
#include "window/image_loader.h"
#include "window/window_mgr.h"

using namespace qtest;

extern char **environ;

namespace {

const char kBothLines[] = "Unable to load image.\nFile doesn't exist \n";

class StallTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
    StartGameAndShow();
    ASSERT_EQ(WindowMgr->ChangeStoryImage("data/media/img/brownBox.jpg"), 0);
    shown_ = WindowMgr->StoryImgPanel->image();
    ASSERT_NE(shown_, nullptr);
  }

  // Loads the picture from outside the game's folder (so both lines are printed when it fails)
  // and returns the seconds the window waited.
  double Load(const std::string &path, std::string &out) {
    const auto start = std::chrono::steady_clock::now();
    {
      TStdoutCapture capture;
      WindowMgr->ChangeStoryImage(path);
      out = capture.Text();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  void ExpectFailedAndOldPictureKept(const std::string &out) {
    EXPECT_EQ(out, kBothLines);
    EXPECT_EQ(WindowMgr->StoryImg, nullptr);
    EXPECT_EQ(WindowMgr->StoryImgPanel->image(), shown_) << "the old picture must stay";
  }

  Fl_Image *shown_ = nullptr;
};

// A FUSE folder of stall_fs: good.jpg comes at once, stall.jpg after 8 s, every read of slow.jpg
// takes 0.6 s, and grows.jpg grows once it is read.
class TStallFolder {
public:
  explicit TStallFolder(const std::string &picture) {
    mount_ = dir_.Path() + "/mnt";
    mkdir(mount_.c_str(), 0755);
    const char *argv[] = {QORVANE_STALL_FS, picture.c_str(), mount_.c_str(), nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
      pid_ = -1;
    struct stat st;
    for (int i = 0; i < 250 && pid_ > 0; ++i) {
      if (stat((mount_ + "/good.jpg").c_str(), &st) == 0)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TStallFolder() {
    // Reads still stalled in the folder end with an error once it is gone.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    umount2(mount_.c_str(), MNT_DETACH);
  }
  bool Mounted() const {
    struct stat st;
    return stat((mount_ + "/good.jpg").c_str(), &st) == 0;
  }
  std::string Path(const char *name) const { return mount_ + "/" + name; }

private:
  TTempDir dir_;
  std::string mount_;
  pid_t pid_ = -1;
};

TEST_F(StallTest, AStalledReadHoldsTheWindowForAboutASecondAtMost) {
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    GTEST_SKIP() << "no /dev/fuse on this machine: the stalled folder cannot be made";
  auto stalling = std::make_unique<TStallFolder>(std::string(QORVANE_SOURCE_DIR) +
                                                 "/data/media/img/paperNote.jpg");
  TStallFolder &folder = *stalling;
  ASSERT_TRUE(folder.Mounted()) << "stall_fs did not mount its folder (root, or fusermount3)";
  TTempDir elsewhere;
  ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
  std::string out;

  // The folder itself works: a picture that comes at once shows.
  EXPECT_LT(Load(folder.Path("good.jpg"), out), 1.0);
  EXPECT_EQ(out, "");
  ASSERT_NE(WindowMgr->StoryImg, nullptr);
  shown_ = WindowMgr->StoryImgPanel->image();

  const double waited = Load(folder.Path("stall.jpg"), out);
  EXPECT_GE(waited, picture::kMaxReadSeconds * 0.9);
  EXPECT_LT(waited, picture::kMaxReadSeconds + 0.5) << "the window waited for the stalled disk";
  ExpectFailedAndOldPictureKept(out);

  // While that read is still stuck, the game goes on: clicks and other pictures work.
  EXPECT_LT(Load(std::string(QORVANE_SOURCE_DIR) + "/data/media/img/flames.jpg", out), 0.5);
  EXPECT_EQ(out, "");
  ASSERT_NE(WindowMgr->StoryImg, nullptr);
  shown_ = WindowMgr->StoryImgPanel->image();
  Pump(0.05);

  // A folder that keeps stalling costs a second a room four times, one stuck reader each; from
  // the fifth load on, with four readers still stuck, its pictures fail at once.
  constexpr int kStuckReaders = 4;
  for (int load = 2; load <= 7; ++load) {
    SCOPED_TRACE("stalled load " + std::to_string(load));
    const double waited = Load(folder.Path("stall.jpg"), out);
    EXPECT_LT(waited, picture::kMaxReadSeconds + 0.5);
    if (load > kStuckReaders) {
      EXPECT_LT(waited, 0.2) << "more than " << kStuckReaders << " readers were left stuck";
    }
    ExpectFailedAndOldPictureKept(out);
  }

  // Once the stuck reads have ended (the folder is gone), pictures load again.
  stalling.reset();
  const std::string good = std::string(QORVANE_SOURCE_DIR) + "/data/media/img/brownBox.jpg";
  for (int i = 0; i < 50 && (Load(good, out), WindowMgr->StoryImg == nullptr); ++i)
    Pump(0.1);
  EXPECT_EQ(out, "") << "readers that came unstuck still count as stuck";
  EXPECT_NE(WindowMgr->StoryImg, nullptr);
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
}

// On a share where every read is a round trip of 0.6 s, a picture is one read: it shows within the
// second. Even the largest plate comes in one read.
TEST_F(StallTest, AFolderWhoseEveryReadIsSlowStillShowsItsPicture) {
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    GTEST_SKIP() << "no /dev/fuse on this machine: the slow folder cannot be made";
  TStallFolder folder(std::string(QORVANE_SOURCE_DIR) + "/data/media/img/electronics.jpg");
  ASSERT_TRUE(folder.Mounted()) << "stall_fs did not mount its folder (root, or fusermount3)";
  TTempDir elsewhere;
  ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
  std::string out;

  const double waited = Load(folder.Path("slow.jpg"), out);
  EXPECT_EQ(out, "") << "a picture that needs one slow read failed after " << waited << " s";
  EXPECT_NE(WindowMgr->StoryImg, nullptr);
  EXPECT_LT(waited, picture::kMaxReadSeconds);

  // A file that grows while it is read is not the picture that was looked at.
  shown_ = WindowMgr->StoryImgPanel->image();
  Load(folder.Path("grows.jpg"), out);
  ExpectFailedAndOldPictureKept(out);
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
}

// A narrow, tall picture inside every limit: too narrow for the DCT to shrink (766 wide for a
// 384-wide panel), so it decodes at its full 766x8192, 18 MiB of pixels.
void Stripes(int x, int y, unsigned char *rgb) {
  rgb[0] = static_cast<unsigned char>(x);
  rgb[1] = static_cast<unsigned char>(y);
  rgb[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
}

long VmSizeKb() {
  return qtest::StatusKiB("VmSize");
}

TEST_F(StallTest, MemoryThatRunsOutFailsTheLoadAndTheGameGoesOn) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "an address-space limit means nothing under AddressSanitizer";
  TTempDir dir;
  const std::string tall = dir.Path() + "/tall.jpg";
  WriteJpeg(tall, 766, 8192, Stripes);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  std::string out;
  // With 12 MiB of address space left (an ulimit -v), its pixels cannot be had. (First, before
  // a load with room to spare leaves the allocator that much free memory of its own.)
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(VmSizeKb() + 12 * 1024) * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  Load(tall, out);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  ExpectFailedAndOldPictureKept(out);

  // The game goes on, and with memory to spare the very same file is a good picture.
  EXPECT_LT(Load(tall, out), 1.0);
  EXPECT_EQ(out, "");
  EXPECT_NE(WindowMgr->StoryImg, nullptr);
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
}

} // namespace
