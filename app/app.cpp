// Start-up order, the application object and the event handler.
#include "app/app.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "content/book_facts.h"
#include "content/book_texts.h"
#include "story/story_mgr.h"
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
