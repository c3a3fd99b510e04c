// The desktop handler: address rules, the choice of program, and a detached start with no shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/app.h"
#include "content/tables.h"
#include "tests/support.h"
#include "window/desktop_opener.h"
#include "window/window_mgr.h"

using namespace qtest;
namespace fs = std::filesystem;

namespace {

// Recording stand-ins for the desktop's programs: each writes its name and its arguments,
// NUL-separated, to $QORVANE_RECORD, after sleeping $QORVANE_SLEEP seconds if asked.
class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    bin_ = tmp_.Path() + "/bin";
    record_ = tmp_.Path() + "/record";
    fs::create_directory(bin_);
    setenv("PATH", bin_.c_str(), 1);
    setenv("QORVANE_RECORD", record_.c_str(), 1);
    unsetenv("QORVANE_SLEEP");
    unsetenv("KDE_FULL_DESKTOP");
    unsetenv("GNOME_DESKTOP_SESSION_ID");
  }
  void Install(const std::string &name) {
    std::string path = bin_ + "/" + name;
    // Writing to a .tmp file and then renaming it makes the record appear whole at once, so
    // Recorded, which waits only for the file to exist, never reads half an entry. printf '%s\0'
    // puts a NUL after the name and after each argument, keeping arguments with blanks or quotes
    // apart.
    std::ofstream(path) << "#!/bin/sh\n"
                           "[ -n \"$QORVANE_SLEEP\" ] && /bin/sleep \"$QORVANE_SLEEP\"\n"
                           "printf '%s\\0' \""
                        << name
                        << "\" \"$@\" > \"$QORVANE_RECORD.tmp\"\n"
                           "/bin/mv \"$QORVANE_RECORD.tmp\" \"$QORVANE_RECORD\"\n";
    chmod(path.c_str(), 0755);
  }
  // The program name and arguments the stand-in received; empty if none ran within the wait.
  std::vector<std::string> Recorded(double waitSeconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> out;
    std::ifstream in(record_, std::ios::binary);
    std::string item;
    while (std::getline(in, item, '\0'))
      out.push_back(item);
    fs::remove(record_);
    return out;
  }

  TTempDir tmp_;
  std::string bin_, record_;
};

// The path a file:// address names: the inverse of the percent-encoding, or "" for another kind
// of address.
std::string FilePathOf(const std::string &address) {
  if (address.rfind("file://", 0) != 0)
    return std::string();
  std::string path;
  for (size_t i = 7; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size()) {
      path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += address[i];
    }
  }
  return path;
}

TEST(AddressTest, LocalPathsBecomeFileOrHttpAddresses) {
  TTempDir dir;
  std::ofstream(dir.Path() + "/doc.pdf") << "%PDF";
  const std::string wd = dir.Path();
  struct {
    std::string in, out;
  } cases[] = {
      {"https://www.example.org/a#b", "https://www.example.org/a#b"},
      {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"},
      {"File:/etc/hostname", "File:/etc/hostname"},
      {"doc.pdf", "file://" + wd + "/doc.pdf"},
      {"doc.pdf#page=2#x", "file://" + wd + "/doc.pdf#page=2#x"},
      {"missing.pdf", ""},
      {"missing.pdf#top", ""},
      {wd + "/doc.pdf", "file://" + wd + "/doc.pdf"},
      {wd + "/missing.pdf", ""},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(desktop::ResolveAddress(c.in, wd), c.out) << c.in;
  // Everything in the folder's path outside the unreserved set and '/' is encoded, byte by byte.
  const std::string odd = wd + "/a b#c%41?d'\"$(x)\xc3\xa9~-_.";
  fs::create_directory(odd);
  std::ofstream(odd + "/doc.pdf") << "%PDF";
  // The blank becomes %20, '#' %23, '%' %25, '?' %3F, the quotes %27 and %22, '$' %24, the
  // parentheses %28 and %29, and the two non-ASCII bytes %C3%A9, while ~ - _ . stay; the fragment
  // after the file name is passed on unencoded.
  EXPECT_EQ(desktop::ResolveAddress("doc.pdf#page=2", odd),
            "file://" + wd + "/a%20b%23c%2541%3Fd%27%22%24%28x%29%C3%A9~-_./doc.pdf#page=2");
}

TEST_F(DesktopTest, EnvironmentChoosesTheHandler) {
  struct {
    const char *kde, *gnome;
    std::vector<std::string> installed;
    std::vector<std::string> expected;
  } cases[] = {
      {"1", nullptr, {"kfmclient", "gnome-open", "xdg-open"}, {"kfmclient", "exec", "A"}},
      {nullptr, "x", {"kfmclient", "gnome-open", "xdg-open"}, {"gnome-open", "A"}},
      {"1", "x", {"kfmclient", "gnome-open", "xdg-open"}, {"kfmclient", "exec", "A"}},
      {"", "", {"kfmclient", "gnome-open", "xdg-open"}, {"xdg-open", "A"}},
      {nullptr, nullptr, {"kfmclient", "gnome-open", "xdg-open"}, {"xdg-open", "A"}},
      {"1", nullptr, {"gnome-open", "xdg-open"}, {"xdg-open", "A"}},
      {nullptr, "x", {"kfmclient", "xdg-open"}, {"xdg-open", "A"}},
      {nullptr, nullptr, {"kfmclient", "gnome-open"}, {}},
  };
  for (const auto &c : cases) {
    fs::remove_all(bin_);
    fs::create_directory(bin_);
    for (const std::string &p : c.installed)
      Install(p);
    // nullptr stands for an unset variable, kept apart from the empty values of the fourth case.
    c.kde ? setenv("KDE_FULL_DESKTOP", c.kde, 1) : unsetenv("KDE_FULL_DESKTOP");
    c.gnome ? setenv("GNOME_DESKTOP_SESSION_ID", c.gnome, 1) : unsetenv("GNOME_DESKTOP_SESSION_ID");
    SCOPED_TRACE(std::string("KDE=") + (c.kde ? c.kde : "unset") +
                 " GNOME=" + (c.gnome ? c.gnome : "unset"));
    // HandlerCommand puts the given address last, here "A", which is why the expected vector's
    // last item is swapped for the real address before comparing the record.
    EXPECT_EQ(desktop::HandlerCommand("A"), c.expected);
    EXPECT_EQ(desktop::Open("https://a.example/"), !c.expected.empty());
    std::vector<std::string> got = Recorded(c.expected.empty() ? 0.3 : 5.0);
    if (!c.expected.empty()) {
      std::vector<std::string> want = c.expected;
      want.back() = "https://a.example/";
      EXPECT_EQ(got, want);
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

// Each folder name holds characters that a shell or an address gives meaning to; the embedded
// touch PWNED commands would create a file only if a shell interpreted the name.
TEST_F(DesktopTest, HostileFolderNamesArriveAsOneArgumentAndRunNothing) {
  Install("xdg-open");
  const std::string names[] = {
      "with space",       "quote\"d", "it's",  "x$(touch PWNED)y", "back`touch PWNED`tick",
      "hash#part",        "pct%41",   "what?", "per%20cent",       "caf\xc3\xa9 \xe6\x97\xa5",
      "semi;touch PWNED",
  };
  // Saved because the loop changes into each odd folder, and Open looks for the readme in the
  // current one.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    std::string wd = tmp_.Path() + "/" + name;
    fs::create_directory(wd);
    ASSERT_EQ(chdir(wd.c_str()), 0);
    std::ofstream("Qorvane_Readme.pdf") << "%PDF";
    EXPECT_TRUE(desktop::Open(content::kReadmeDocument));
    std::vector<std::string> got = Recorded();
    // Two items, the program name and one address, show the folder name was not split into several
    // arguments.
    ASSERT_EQ(got.size(), 2u) << "exactly one argument";
    EXPECT_EQ(FilePathOf(got[1]), wd + "/Qorvane_Readme.pdf") << got[1];
    // Decoding the address must lead back to the file just created, so the percent-encoding
    // round-trips for every name.
    EXPECT_TRUE(fs::is_regular_file(FilePathOf(got[1]))) << "the address names another file";
    fs::remove("Qorvane_Readme.pdf");
    // With the readme gone, Open returns false and starts nothing.
    EXPECT_FALSE(desktop::Open(content::kReadmeDocument));
    EXPECT_TRUE(Recorded(0.2).empty()) << "a missing readme opened something";
  }
  ASSERT_EQ(chdir(old), 0);
  // Searches the whole temporary tree, and then the restored folder, for a file named PWNED, which
  // only a shell running one of the embedded commands would have made.
  for (const auto &entry : fs::recursive_directory_iterator(tmp_.Path()))
    EXPECT_NE(entry.path().filename(), "PWNED") << "something ran a shell: " << entry.path();
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST_F(DesktopTest, ReturnsAtOnceAndLeavesNoZombie) {
  Install("xdg-open");
  setenv("QORVANE_SLEEP", "3", 1);
  // The test's own X server, if it has one, is a child from before.
  const std::set<pid_t> before = qtest::Children();
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(desktop::Open("https://a.example/"));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The handler sleeps 3 s: a second is plenty for two forks on a loaded machine.
  EXPECT_LT(took, 1.0) << "the game must not wait for the handler";
  // A left-over child stays in the list: a zombie until reaped, the handler for its 3 s. The list
  // is read again for a moment only because the kernel builds it while processes come and go.
  std::set<pid_t> after = qtest::Children();
  // Retries up to 20 times at 50 ms, about one second, stopping as soon as the child set matches
  // the earlier one.
  for (int i = 0; i < 20 && after != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    after = qtest::Children();
  }
  std::string left;
  for (pid_t pid : after)
    if (!before.count(pid)) {
      // A /proc/<pid>/stat line starts "pid (name) S"; cutting two characters past the ')' keeps
      // pid, name and state letter, e.g. "1234 (sh) Z".
      const std::string stat = qtest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
      left += " " + stat.substr(0, stat.find(')') + 3); // pid, name and state
    }
  EXPECT_EQ(after, before) << "a child of the game is left over, running or a zombie:" << left;
  EXPECT_EQ(Recorded(10.0), (std::vector<std::string>{"xdg-open", "https://a.example/"}));
}

TEST_F(DesktopTest, FixedButtonsOpenSiteAndReadme) {
  Install("xdg-open");
  // The readme is in the source folder, and the game looks for it in the working folder.
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
  StartGameAndShow();
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Clearing the choice buttons and setting a marker text lets the checks below show the fixed
  // buttons leave the pane, the room and the choice buttons as they were.
  WindowMgr->SetStoryArea("kept");

  Click(WindowMgr->VisitURLBtn);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"xdg-open", content::kPublisherUrl}));
  Click(WindowMgr->InstructionBtn);
  std::vector<std::string> got = Recorded();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(FilePathOf(got[1]), std::string(QORVANE_SOURCE_DIR) + "/Qorvane_Readme.pdf");
  EXPECT_EQ(PaneText(), "kept") << "the fixed buttons do nothing else";
  EXPECT_EQ(App->currentRm, 1);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 0);
}

} // namespace

namespace {

TEST_F(DesktopTest, NoHandlerIsReportedOnStandardErrorInOneLine) {
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
  StartGameAndShow();
  // Standard output is captured for the whole test, standard error only around the click, so err
  // holds just what the press wrote.
  TStdoutCapture out;
  std::string err;
  {
    TStderrCapture capture;
    Click(WindowMgr->InstructionBtn);
    err = capture.Text();
  }
  EXPECT_EQ(out.Text(), "") << "standard output is kept for the picture lines";
  ASSERT_FALSE(err.empty()) << "the press said nothing";
  // The first newline must be the last character: exactly one line, and it is terminated.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  EXPECT_NE(err.find("Qorvane_Readme.pdf"), std::string::npos) << err;
}

TEST_F(DesktopTest, AFloodOfPressesStartsOneHandlerPerButtonPerSecond) {
  // Each start appends a line, with the handler's ignored signals.
  const std::string path = bin_ + "/xdg-open";
  std::ofstream(path) << "#!/bin/sh\n"
                         "mask=$(/bin/grep '^SigIgn' /proc/$$/status | /usr/bin/cut -f2)\n"
                         "printf '%s %s\\n' \"$1\" \"$mask\" >> \"$QORVANE_RECORD\"\n";
  chmod(path.c_str(), 0755);
  // Polls every 300 ms for up to 5 s until at least atLeast lines exist; it always waits one
  // period first, giving extra starts time to show up before the exact count is checked.
  auto started = [&](size_t atLeast) {
    std::vector<std::string> lines;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lines.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    } while (lines.size() < atLeast && std::chrono::steady_clock::now() < until);
    return lines;
  };
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
  StartGameAndShow();
  // do_callback runs each button's callback directly, 50 times per button in quick succession,
  // with no event loop in between.
  for (int i = 0; i < 50; ++i) {
    WindowMgr->VisitURLBtn->do_callback();
    WindowMgr->InstructionBtn->do_callback();
  }
  std::vector<std::string> lines = started(2);
  ASSERT_EQ(lines.size(), 2u) << "one handler for each button";
  for (const std::string &line : lines) {
    // SIGPIPE is signal 13: bit 0x1000 of the mask. The game ignores it; its handler must not.
    const unsigned long mask = std::stoul(line.substr(line.rfind(' ') + 1), nullptr, 16);
    EXPECT_EQ(mask & 0x1000, 0u) << line;
  }
  // Waits past the one-second window so the next press of the same button is let through and a
  // third line appears.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Press(WindowMgr->VisitURLBtn);
  EXPECT_EQ(started(3).size(), 3u) << "a press a second later starts the handler again";
}

// Lets FLTK's loop run until standard error holds a whole line, or the time is up.
std::string PumpUntilLine(TStderrCapture &capture, double seconds = 5.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string err;
  while ((err = capture.Text()).find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    Pump(0.05);
  return err;
}

// Counts the entries of /proc/self/fd; the iterator's own open descriptor is counted in every call
// alike, so two counts can be compared.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Two handlers that cannot start and one that does, tried with both buttons: a failure gives one
// line on standard error naming the site's host or the readme, a success says nothing, and in
// neither case is a descriptor left open in the game.
TEST_F(DesktopTest, AHandlerThatCannotRunIsReportedInOneLine) {
  const std::string handler = bin_ + "/xdg-open";
  struct {
    const char *what;
    std::string content; // empty: the recording stand-in, which runs and takes its time
  } cases[] = {
      {"a script whose interpreter is missing", "#!/nonexistent/interpreter\n"},
      {"a broken program", std::string("\x7f"
                                       "ELF\x02\x01\x01\0",
                                       8) +
                               "not a program"},
      {"a handler that runs", ""},
  };
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
  StartGameAndShow();
  setenv("QORVANE_SLEEP", "2", 1);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.content.empty()) {
      Install("xdg-open");
    } else {
      // Writes the bad content over xdg-open in binary; the explicit length 8 in the literal keeps
      // its embedded NUL byte in the string.
      std::ofstream(handler, std::ios::binary | std::ios::trunc) << c.content;
      chmod(handler.c_str(), 0755);
    }
    for (Fl_Button *button : {WindowMgr->VisitURLBtn, WindowMgr->InstructionBtn}) {
      TStderrCapture capture;
      const size_t descriptors = OpenDescriptors();
      Click(button);
      if (c.content.empty()) {
        Pump(0.5);
        EXPECT_EQ(capture.Text(), "");
        EXPECT_FALSE(fs::exists(record_)) << "the stand-in should still be asleep";
        EXPECT_EQ(OpenDescriptors(), descriptors) << "the running handler holds the game";
        EXPECT_EQ(Recorded(10.0).size(), 2u);
        continue;
      }
      std::string err = PumpUntilLine(capture);
      // A further 0.2 s pump lets a second line, if one comes, arrive before the one-line check.
      Pump(0.2);
      err = capture.Text();
      ASSERT_FALSE(err.empty()) << "the press said nothing";
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
      EXPECT_NE(
          err.find(button == WindowMgr->VisitURLBtn ? "qorvane.example.org" : "Qorvane_Readme.pdf"),
          std::string::npos)
          << err;
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
    // Each button starts at most one handler a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
}

// Two folders, one without the readme and one deleted after being entered; each time the press
// must write one line saying the manual is missing and naming the folder, start nothing, and leave
// the site button working.
TEST_F(DesktopTest, AMissingManualIsReportedAndNothingOpens) {
  Install("xdg-open");
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
  StartGameAndShow();
  const std::string empty = tmp_.Path() + "/no manual here";
  const std::string gone = tmp_.Path() + "/gone";
  fs::create_directory(empty);
  fs::create_directory(gone);
  struct {
    const char *what;
    std::string folder;
    bool removed;
  } cases[] = {
      {"a folder without the manual", empty, false},
      {"a folder removed while the game runs", gone, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chdir(c.folder.c_str()), 0);
    if (c.removed) {
      // Removed while it is the working folder, so the process keeps a working folder that no
      // longer exists.
      ASSERT_EQ(rmdir(c.folder.c_str()), 0);
    }
    std::string err;
    {
      TStderrCapture capture;
      Click(WindowMgr->InstructionBtn);
      err = capture.Text();
    }
    EXPECT_TRUE(Recorded(0.5).empty()) << "something was opened for a missing manual";
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find("manual is missing"), std::string::npos) << err;
    EXPECT_NE(err.find(c.folder), std::string::npos) << "the folder looked in: " << err;
    // The web site opens as ever.
    Click(WindowMgr->VisitURLBtn);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"xdg-open", content::kPublisherUrl}));
    // Waits past the one-second throttle so the next case's presses are not ignored.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  // Back to the source folder so later tests do not start in a removed folder.
  ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
}

// Builds a working folder whose path passes 4200 characters, beyond Linux's 4096-byte path limit;
// each level adds 201 characters, so about 21 levels depending on the temporary folder's length.
TEST_F(DesktopTest, AWorkingFolderLongerThanAPageStillNamesTheManual) {
  Install("xdg-open");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // Built and taken down a level at a time: no call here is handed the whole path.
  const std::string name(200, 'd');
  std::string deep = tmp_.Path();
  int levels = 0;
  // The destructor runs on any exit, a failed ASSERT's early return included: it removes the
  // readme, climbs out a level at a time deleting each folder, stops at the first failure, and
  // returns to the saved folder.
  struct TUndo {
    int &levels;
    const std::string &name;
    const char *old;
    ~TUndo() {
      unlink("Qorvane_Readme.pdf");
      for (; levels > 0; --levels)
        if (chdir("..") != 0 || rmdir(name.c_str()) != 0)
          break;
      if (chdir(old) != 0)
        std::perror(old);
    }
  } undo{levels, name, old};
  ASSERT_EQ(chdir(tmp_.Path().c_str()), 0);
  // mkdir and chdir get only the 200-character name, relative to the current folder, so the
  // growing path never passes through them.
  while (deep.size() <= 4200) {
    ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
    ASSERT_EQ(chdir(name.c_str()), 0);
    ++levels;
    deep += "/" + name;
  }
  std::ofstream("Qorvane_Readme.pdf") << "%PDF";
  // Open must still find the readme in the current folder and name it by its full deep path.
  EXPECT_TRUE(desktop::Open(content::kReadmeDocument));
  std::vector<std::string> got = Recorded();
  ASSERT_EQ(got.size(), 2u);
  // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints only the first and last 60
  // characters of the address instead of two multi-kilobyte strings.
  EXPECT_TRUE(FilePathOf(got[1]) == deep + "/Qorvane_Readme.pdf")
      << got[1].substr(0, 60) << "..." << got[1].substr(got[1].size() - 60);
}

} // namespace
