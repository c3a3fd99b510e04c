// Start-up order, the application object and the event handler.
#include "app/app.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/diagnostics.h"
#include "content/book_facts.h"
#include "content/book_texts.h"
#include "story/story_mgr.h"
#include "window/toolkit.h"
#include "window/window_mgr.h"
#include "world/entity.h"
#include "world/room.h"
#include "world/trigger.h"

MainAPP *App = nullptr;

namespace {
const char *gStartupOrder[7] = {};
int gStartupCount = 0;

template <class T> T *Record(T *made, const char *name) {
  gStartupOrder[gStartupCount++] = name;
  return made;
}

template <class T> T *Create(const char *name) {
  return Record(new T(), name);
}
} // namespace

const char *const *StartupOrder() {
  return gStartupOrder;
}

MainAPP::MainAPP() {
  localPlayerID = 1;
  assert(WindowMgr && TriggerMgr && StoryMgr && RoomMgr && EntityMgr &&
         "App must be created after the window manager and the four content managers");
  currentRm = content::kFirstRoom;
  currentSection = 1;
  basicHelp = content::kBasicHelp;
  storyIntro = content::kStoryIntro;
  WindowMgr->Open_Window_Main_Choose();
}

int32_t MainAPP::Init() {
  const std::string prefix = std::string(kAppTitle) + storyIntro;
  // The first room's text is set and then appended to: the pane lays it out once, at the end.
  WindowMgr->HoldStory();
  TriggerMgr->checkRoomEntrance(currentRm);
  StoryMgr->GetChoices(currentRm);
  RoomMgr->displayRoom(prefix, currentRm);
  EntityMgr->getHints(currentRm);
  WindowMgr->ReleaseStory();
  return 0;
}

void *MainAPP::eventhook(int32_t, void *data, void *context) {
  if (data && context)
    static_cast<MainAPP *>(context)->OnEvent(*static_cast<const TEvent *>(data));
  return nullptr;
}

int32_t MainAPP::displayWhatNow() {
  WindowMgr->AppendStoryArea(kWhatNowPrompt);
  return 0;
}

int32_t MainAPP::OnEvent(const TEvent &event) {
  switch (event.id) {
  case TEvent::kCloseWindow:
    // No confirmation and no clean-up. Diagnostics are flushed as they are printed; a failed
    // flush (a reader that has gone) does not change the status.
    std::fflush(stdout);
    std::_Exit(0);
  case TEvent::kGadgetAction: WindowMgr->CheckBtnClick(event.source); break;
  default: break;
  }
  return 0;
}

// Descriptors the game may hold open at once: standard ones, the display's, the fonts' files, a
// picture, a handler's start report, and FLTK 1.4's Wayland and cairo descriptors, with room.
constexpr rlim_t kMinDescriptors = 16;

void PrepareProcess() {
  // A descriptor 0-2 left closed by whoever started us would be taken by the next open(), the X
  // connection's among them, and diagnostics would then be written into it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
      continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  // A reader that has gone away must not end the game: a failed write of a diagnostic is
  // simply lost.
  std::signal(SIGPIPE, SIG_IGN);
  // Memory that runs out anywhere but in a picture's load (which fails like any bad picture)
  // ends the game with one line instead of an uncaught exception.
  std::set_new_handler(diag::OutOfMemory);
  // One heap for every thread: the picture reader would otherwise get an arena of its own, 64 MiB
  // of address space held for a few hundred kilobytes, which an ulimit -v counts in full.
  mallopt(M_ARENA_MAX, 1);
  if (!toolkit::RoomToStart())
    diag::OutOfMemory();
  // The toolkit crashes or ends without a word of ours when it cannot open the files it needs
  // (its fonts' configuration, the display): a low soft limit is raised, a low hard one is said.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kMinDescriptors) {
    files.rlim_cur = std::min<rlim_t>(kMinDescriptors, files.rlim_max);
    if (files.rlim_cur < kMinDescriptors || setrlimit(RLIMIT_NOFILE, &files) != 0) {
      diag::Linef(STDERR_FILENO,
                  "qorvane: too few file descriptors (ulimit -n %llu): the game needs %llu",
                  static_cast<unsigned long long>(files.rlim_max),
                  static_cast<unsigned long long>(kMinDescriptors));
      std::exit(1);
    }
  }
}

void StartGame(TWindowMgr *(*makeWindowMgr)()) {
  PrepareProcess();
  // The display opens with the first window (TWindowMgr::Open_Window_Main_Choose).
  // Every registry exists, empty, before the first singleton.
  (void)TTrigger::Count();
  (void)TActionData::Count();
  (void)t_inventory::Count();
  (void)t_childList::Count();
  (void)t_entity::Count();
  (void)TChoice::Count();
  (void)TStorySection::Count();
  (void)t_room::Count();
  assert(!WindowMgr && !App && "StartGame() runs once per process");
  WindowMgr =
      makeWindowMgr ? Record(makeWindowMgr(), "WindowMgr") : Create<TWindowMgr>("WindowMgr");
  TriggerMgr = Create<TTriggerMgr>("TriggerMgr");
  StoryMgr = Create<TStoryMgr>("StoryMgr");
  RoomMgr = Create<t_RoomMgr>("RoomMgr");
  EntityMgr = Create<t_EntityMgr>("EntityMgr");
  App = Create<MainAPP>("App");
  App->Init();
}

void RunGame() {
  for (;;)
    Fl::wait();
}
