// Installing into a prefix: each file lands where a desktop looks; the launcher starts the game.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/tables.h"
#include "tests/probe/process.h"
#include "tests/probe/x_pixels.h"
#include "tests/support.h"
#include "window/image_loader.h"
#include "window/layout.h"

namespace {

namespace fs = std::filesystem;
using qtest::RequestClose;
using qtest::TChild;
using qtest::WaitForGameWindow;

using layout::kPanelH;
using layout::kPanelW;
using layout::kPanelX;
using layout::kPanelY;

// Runs `cmake --install` on this build into the prefix; returns what it printed on failure.
std::string Install(const std::string &prefix) {
  // The install runs with "/" as its working directory, so nothing in it can depend on the folder
  // the test binary was started from.
  const std::string buildDir = QORVANE_BUILD_DIR; // installs what this build made
  TChild cmake({QORVANE_CMAKE, "--install", buildDir, "--prefix", prefix}, "/", true);
  if (!cmake.Started())
    return "cmake could not be started";
  // All output is collected before the wait and is kept only to be returned on failure. An empty
  // result is the one success value, which is why every caller compares it with "".
  std::string log = cmake.ReadAll();
  int status = cmake.WaitExit(120.0);
  // Only a normal exit with code 0 counts as success. A cmake ended by a signal fails WIFEXITED,
  // and its log is returned like any other failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "cmake --install failed:\n" + log;
}

// True only for a regular file (stat follows symbolic links) that both its owner and others may
// execute. The group bit is not checked, and a missing path gives false.
bool IsExecutableFile(const fs::path &p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) &&
         (st.st_mode & S_IXOTH);
}

std::string FileText(const fs::path &p) {
  return qtest::ReadFile(p);
}

// Largest difference of one colour channel between the panel on screen and the expected picture,
// or 256 when the panel cannot be read.
int PanelDifference(Display *d, Window w, const picture::TRgb &want) {
  // Reads the panel rectangle of the window as RGB bytes. want must be a panel-sized picture in
  // the same byte order, because the bytes are compared index by index.
  const std::vector<unsigned char> got = qtest::ReadRgb(d, w, kPanelX, kPanelY, kPanelW, kPanelH);
  if (got.empty())
    return 256;
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i)
    worst = std::max(worst, std::abs(got[i] - static_cast<int>(want.px[i])));
  return worst;
}

TEST(InstallTest, PutsTheGameItsDataTheMenuEntryAndTheIconsInThePrefix) {
  qtest::TTempDir tmp;
  // The prefix name holds a space, so both the install rules and the launcher script run on a path
  // that must be quoted to work.
  const fs::path prefix = fs::path(tmp.Path()) / "my games";
  ASSERT_EQ(Install(prefix.string()), "");

  EXPECT_TRUE(IsExecutableFile(prefix / "libexec/qorvane/qorvane")) << "the program";
  const fs::path launcher = prefix / "bin/qorvane";
  EXPECT_TRUE(IsExecutableFile(launcher)) << "the launcher";
  // rfind with a start position of 0 can match only at the very beginning, so this checks that the
  // sh interpreter line comes first.
  EXPECT_EQ(FileText(launcher).rfind("#!/bin/sh\n", 0), 0u) << "the launcher is an sh script";
  EXPECT_EQ(FileText(launcher).find(prefix.string()), std::string::npos)
      << "the launcher must not name the prefix, so it keeps working when the prefix moves";
  std::vector<std::string> inBin;
  // Directory order is unspecified, but only one entry is expected, so the comparison does not
  // depend on it.
  for (const fs::directory_entry &e : fs::directory_iterator(prefix / "bin"))
    inBin.push_back(e.path().filename().string());
  EXPECT_EQ(inBin, std::vector<std::string>{"qorvane"}) << "nothing but the launcher goes in bin";

  const fs::path share = prefix / "share/qorvane";
  // Each room's imgFn is a path relative to share/qorvane, so every picture the room table names
  // must be installed under it.
  for (const content::TRoomRow &r : content::kRoomTable)
    EXPECT_TRUE(fs::is_regular_file(share / r.imgFn)) << "room " << r.id << " needs " << r.imgFn;
  int plates = 0;
  // Every installed plate must match its source byte for byte. The count below catches plates that
  // are missing or extra.
  for (const fs::directory_entry &e : fs::directory_iterator(share / "data/media/img")) {
    ++plates;
    const fs::path source = fs::path(QORVANE_SOURCE_DIR) / "data/media/img" / e.path().filename();
    EXPECT_EQ(FileText(e.path()), FileText(source)) << e.path();
  }
  EXPECT_EQ(plates, 9);
  EXPECT_EQ(FileText(share / content::kReadmeDocument),
            FileText(fs::path(QORVANE_SOURCE_DIR) / content::kReadmeDocument))
      << "the manual goes beside data/, where the Instructions button opens it";

  const std::string entry = FileText(prefix / "share/applications/qorvane.desktop");
  // Each key is searched with a newline on both sides, so it must stand as a whole line:
  // Name=Qorvane would not match a line reading Name=QorvaneX. The group header has no leading
  // newline because it may be the file's first line.
  for (const char *line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Qorvane\n",
                           "\nExec=qorvane\n", "\nIcon=qorvane\n", "\nTerminal=false\n",
                           "\nCategories=Game;AdventureGame;\n", "\nStartupWMClass=qorvane\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << "the menu entry lacks " << line;

  const fs::path icons = prefix / "share/icons/hicolor";
  // One PNG is expected per fixed size in the hicolor theme, plus the scalable SVG checked next.
  for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    EXPECT_TRUE(fs::is_regular_file(icons / size / "apps/qorvane.png")) << size;
  EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps/qorvane.svg"));

  for (const char *file :
       {"share/metainfo/org.example.qorvane.Qorvane.metainfo.xml", "share/man/man6/qorvane.6.gz",
        "share/doc/qorvane/copyright", "share/doc/qorvane/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
}

// The launcher run the ways a desktop runs it: from the bin folder of a prefix that was moved
// after installing, and through a symbolic link in some other folder.
TEST(InstallTest, TheLauncherStartsTheGameInItsDataFolderFromAnywhere) {
  // XCloseDisplay closes the display on every way out of the test, including a failed ASSERT.
  std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
  Display *d = display.get();
  ASSERT_NE(d, nullptr) << "this test needs an X display (run it under xvfb-run)";
  qtest::TTempDir tmp;
  const fs::path installed = fs::path(tmp.Path()) / "first prefix";
  ASSERT_EQ(Install(installed.string()), "");
  const fs::path prefix = fs::path(tmp.Path()) / "moved prefix";
  // Because the prefix is moved after installing, any absolute path written at install time now
  // points at a folder that no longer exists.
  fs::rename(installed, prefix);
  const fs::path links = fs::path(tmp.Path()) / "my bin";
  fs::create_directory(links);
  // The link sits in an unrelated folder. A launcher reached through it must follow the link to
  // find the prefix, rather than use the folder it was called from.
  fs::create_symlink(prefix / "bin/qorvane", links / "qorvane");
  const fs::path elsewhere = fs::path(tmp.Path()) / "somewhere else";
  // This empty folder becomes the game's working directory, so the picture can appear only if the
  // game finds its data through the installed layout.
  fs::create_directory(elsewhere);

  picture::TRgb firstPicture;
  // The expected panel is the source picture decoded for the panel size and then cover-fitted to
  // exactly kPanelW by kPanelH, the size PanelDifference compares against.
  ASSERT_TRUE(picture::DecodeJpegFile(fs::path(QORVANE_SOURCE_DIR) / "data/media/img/brownBox.jpg",
                                      firstPicture, kPanelW, kPanelH));
  firstPicture = picture::CoverFit(firstPicture, kPanelW, kPanelH);

  for (const fs::path &launcher : {prefix / "bin/qorvane", links / "qorvane"}) {
    SCOPED_TRACE(launcher.string());
    TChild game({launcher.string()}, elsewhere.string(), false);
    ASSERT_TRUE(game.Started());
    Window w = WaitForGameWindow(d, game);
    ASSERT_NE(w, 0u) << "the game window did not appear";

    // The first room's picture, read from the installed data folder, fills the panel.
    int diff = 256;
    // Polls every 50 ms for up to 100 rounds, about five seconds, and stops as soon as no channel
    // differs by more than 2. An unreadable panel gives 256 and keeps the loop going.
    for (int i = 0; i < 100 && diff > 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      diff = PanelDifference(d, w, firstPicture);
    }
    EXPECT_LE(diff, 2) << "the panel does not show data/media/img/brownBox.jpg";

    // A close request sent to the window must end the game within ten seconds with exit code 0.
    // WaitExit gives -1 when the process has not ended.
    RequestClose(d, w);
    int status = game.WaitExit(10.0);
    ASSERT_NE(status, -1) << "a close request must end the game";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(game.ReadAll(), "") << "nothing is printed when every picture loads";
  }
}

// With part of the installation gone, the launcher says what is missing in one line of its own
// (not a shell error) and exits with status 1 instead of starting a game that cannot work.
TEST(InstallTest, TheLauncherNamesAMissingPartInOneLine) {
  const struct {
    const char *remove; // under the prefix
    const char *named;  // what the line must speak of
  } cases[] = {
      {"share/qorvane", "data folder"},
      {"libexec/qorvane/qorvane", "game program"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.remove);
    qtest::TTempDir tmp;
    const fs::path prefix = fs::path(tmp.Path()) / "a prefix";
    ASSERT_EQ(Install(prefix.string()), "");
    // remove_all removes a single file or a whole folder, so one case drops the data folder and
    // the other only the game program.
    fs::remove_all(prefix / c.remove);

    TChild launcher({(prefix / "bin/qorvane").string()}, tmp.Path(), true);
    ASSERT_TRUE(launcher.Started());
    // The launcher's output is collected before waiting for it to exit.
    const std::string said = launcher.ReadAll();
    const int status = launcher.WaitExit(10.0);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    // The message must begin with the program's own prefix and hold exactly one newline, so a
    // shell error spread over several lines fails here.
    EXPECT_EQ(said.rfind("qorvane: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    // The full removed path, space included, must appear in the line.
    EXPECT_NE(said.find((prefix / c.remove).string()), std::string::npos)
        << "the line names the missing path: " << said;
  }
}

} // namespace
