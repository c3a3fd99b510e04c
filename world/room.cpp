// The room manager: builds the rooms, shows them, and moves the player through their exits.
#include "world/room.h"

#include "app/app.h"
#include "content/book_facts.h"
#include "content/codes.h"
#include "content/tables.h"
#include "window/window_mgr.h"
#include "world/entity.h"
#include "world/trigger.h"

t_RoomMgr *RoomMgr = nullptr;

t_RoomMgr::t_RoomMgr() {
  // One room is added per table row, in table order.
  for (const content::TRoomRow &r : content::kRoomTable)
    addRoom(r.id, r.n, r.s, r.e, r.w, r.u, r.d, r.imgFn, r.name, r.desc);
}

int32_t t_RoomMgr::addRoom(uint16_t id, uint16_t n, uint16_t s, uint16_t e, uint16_t w, uint16_t u,
                           uint16_t d, const std::string &imgFn, const std::string &name,
                           const std::string &desc) {
  // The room is registered at once, and RoomList is left on it.
  RoomList = t_room::New();
  RoomList->id = id;
  RoomList->n = n;
  RoomList->s = s;
  RoomList->e = e;
  RoomList->w = w;
  RoomList->u = u;
  RoomList->d = d;
  RoomList->imgFn = imgFn;
  RoomList->name = name;
  RoomList->desc = desc;
  return 0;
}

int32_t t_RoomMgr::displayRoom(const std::string &prefix, uint16_t room) {
  for (t_room *r : t_room::Walk()) {
    RoomList = r;
    if (r->id != static_cast<int32_t>(room))
      continue;
    // The pane's text is replaced with the prefix, the description and the entity listing, and
    // then the picture is changed.
    WindowMgr->SetStoryArea(prefix + r->desc + EntityMgr->showRoomEntities(room));
    WindowMgr->ChangeStoryImage(r->imgFn);
    // Ending rooms append the closing message instead of calling displayWhatNow.
    if (content::IsEndingRoom(room))
      WindowMgr->AppendStoryArea(content::ClosingMessage());
    else
      App->displayWhatNow();
  }
  return 0;
}

int32_t t_RoomMgr::GetHints(uint16_t room) {
  for (t_room *r : t_room::Walk()) {
    RoomList = r;
    if (r->id != static_cast<int32_t>(room))
      continue;
    // A button is made for each direction whose exit is non-zero, since 0 means no exit; the
    // buttons follow the order of kWays.
    for (const TWay &way : kWays)
      if (const int32_t exit = ExitOf(*r, way.code); exit != 0)
        WindowMgr->Window_Main_Create_Choice_Btn(way.code, exit, way.hint);
  }
  return 0;
}

uint8_t t_RoomMgr::ChangeRoom(uint16_t direction) {
  for (t_room *r : t_room::Walk()) {
    RoomList = r;
    if (r->id != static_cast<int32_t>(App->currentRm))
      continue;
    const int32_t exit = ExitOf(*r, direction);
    // A blocked direction leaves the player where they are; when no room matches, the result is 0.
    if (exit == 0)
      continue;
    // The exit is read before the nested calls below, which walk the rooms again.
    const uint16_t destination = static_cast<uint16_t>(exit & 0xFFFF);
    if (direction == kNorth || direction == kUp) {
      WindowMgr->AppendStoryArea("\n\n");
      // currentRm is updated first, so the entrance triggers and then the display both receive the
      // new room.
      App->currentRm = destination;
      TriggerMgr->checkRoomEntrance(App->currentRm);
      displayRoom("", App->currentRm);
    } else {
      App->currentRm = destination;
      TriggerMgr->checkRoomEntrance(App->currentRm);
      displayRoom("\n\n", App->currentRm);
    }
    // Returning here matters: since currentRm has changed, continuing the walk could move the
    // player a second time from the destination.
    return 1;
  }
  return 0;
}

int32_t t_RoomMgr::EnablePathway(uint16_t room, uint16_t destination, int32_t kind) {
  for (t_room *r : t_room::Walk()) {
    RoomList = r;
    // Only kPathwayTrigger opens a path, and only through the up exit; any other kind changes
    // nothing.
    if (r->id == static_cast<int32_t>(room) && kind == kPathwayTrigger)
      r->u = destination;
  }
  return 0;
}
