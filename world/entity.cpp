// The entity manager: listings, entity buttons, examine/ask/take, the inventory and alertness.
#include "world/entity.h"

#include "app/app.h"
#include "content/book_facts.h"
#include "content/codes.h"
#include "content/tables.h"
#include "window/window_mgr.h"
#include "world/trigger.h"

t_EntityMgr *EntityMgr = nullptr;

namespace {
// Room arguments are 32-bit; an entity's room is 16-bit, so values outside it match nothing.
bool InRoom(const t_entity *e, int32_t room) {
  // Rooms outside 0..0xFFFF match nothing instead of being cut down to 16 bits; without the range
  // check, room 65537 would be cast to 1 and match the entities of room 1.
  return room >= 0 && room <= 0xFFFF && e->roomNum == static_cast<uint16_t>(room);
}
} // namespace

t_EntityMgr::t_EntityMgr() {
  // One entity is added per table row, in table order, and every lookup below walks the entities
  // in that same order.
  for (const content::TEntityRow &r : content::kEntityTable)
    addEntity(r.id, r.name, r.category, r.roomNum, r.canTake, r.desc, r.location, r.initiative);
}

int32_t t_EntityMgr::addEntity(int32_t id, const std::string &name, int32_t category,
                               int32_t roomNum, uint8_t canTake, const std::string &desc,
                               const std::string &location, int32_t initiative) {
  // New() registers the record at once, so it appears in every later walk; EntityList is left on
  // the newest entity.
  EntityList = t_entity::New();
  EntityList->id = id;
  EntityList->name = name;
  // Masking keeps only the low bits: a category of 0x101 is stored as 1, and a roomNum of 65537 as
  // 1.
  EntityList->category = static_cast<uint8_t>(category & 0xFF);
  EntityList->roomNum = static_cast<uint16_t>(roomNum & 0xFFFF);
  EntityList->canTake = canTake;
  EntityList->desc = desc;
  EntityList->location = location;
  EntityList->initiative = static_cast<uint16_t>(initiative & 0xFFFF);
  return 0;
}

uint8_t t_EntityMgr::isObjectInRm(const std::string &name, int32_t room) {
  // Names are compared exactly, case included, and the first entity with that name in the room
  // decides.
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    if (e->name == name && InRoom(e, room))
      return 1;
  }
  return 0;
}

std::string t_EntityMgr::getObjectDesc(int32_t id) {
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // Returns at the first entity with this id; an unknown id gives an empty string.
    if (e->id == id)
      return "\n\nYou decide to examine the " + e->name + ".\n\n" + e->desc + "\n\n";
  }
  return std::string();
}

std::string t_EntityMgr::getHints(int32_t room) {
  std::string hints;
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // The player's own record is in the room but gets no buttons. Each other entity gets Examine,
    // then Take when canTake is 1, then Ask when it is a character, so the buttons follow entity
    // order.
    if (InRoom(e, room) && e->id != App->localPlayerID) {
      hints += " EXAMINE " + e->name + "\r";
      WindowMgr->Window_Main_Create_Choice_Btn(kExamineButton, e->id, "Examine " + e->name);
      if (e->canTake == 1) {
        hints += " TAKE " + e->name + "\r";
        WindowMgr->Window_Main_Create_Choice_Btn(kTakeButton, e->id, "Take " + e->name);
      }
      if (e->category == kCharacter) {
        hints += " ASK " + e->name + "\r";
        WindowMgr->Window_Main_Create_Choice_Btn(kAskButton, e->id, "Ask " + e->name);
      }
    }
    const content::TRedBook &book = content::kRedBook;
    // The book's Use button is made when the walk reaches the player's record, and only in the
    // book's room while the player holds the book.
    if (e->id == App->localPlayerID && room == book.room &&
        hasItem(App->localPlayerID, book.item) == 1)
      WindowMgr->Window_Main_Create_Choice_Btn(kUseButton, book.item, book.label);
    EntityList = e; // hasItem walked the entities too
  }
  return hints;
}

uint8_t t_EntityMgr::canTakeObject(const std::string &name, int32_t room) {
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // Returns canTake from the first match, so an object that is not in the room reads as not
    // takeable.
    if (e->name == name && InRoom(e, room))
      return e->canTake;
  }
  return 0;
}

uint8_t t_EntityMgr::addInventory(int32_t entityId, int32_t itemId, int32_t qty) {
  uint8_t done = 0;
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    if (e->id != entityId)
      continue;
    // Lines are searched across the whole inventory registry. The first line with this item gets
    // the quantity, and e->inventory ends on the last line visited.
    for (t_inventory *line : t_inventory::Walk()) {
      e->inventory = line;
      if (done == 0 && line->itemID == itemId) {
        line->qty += qty;
        done = 1;
      }
    }
    // When no line has the item, a new line is made. The result stays 0 only when no entity has
    // entityId, and then nothing is added.
    if (done == 0) {
      e->inventory = t_inventory::New();
      e->inventory->itemID = itemId;
      e->inventory->qty = qty;
      done = 1;
    }
  }
  return done;
}

uint8_t t_EntityMgr::takeObject(int32_t objectId, int32_t room, int32_t takerId) {
  uint8_t result = 0;
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // Only a takeable entity with this id in this room is taken; setting roomNum to 0 takes it out
    // of every room.
    if (!InRoom(e, room) || e->id != objectId || e->canTake != 1)
      continue;
    const uint16_t from = e->roomNum;
    e->roomNum = 0;
    result = addInventory(takerId, objectId, 1);
    // addInventory walked the entities and moved the cursor.
    EntityList = e;
    if (result == 1) {
      WindowMgr->AppendStoryArea("\nYou took the " + e->name + ".\n");
    } else {
      // Nobody could receive it: it stays where it was instead of vanishing from the world.
      e->roomNum = from;
      WindowMgr->AppendStoryArea("\nAttempting to take " + e->name + " failed.\n");
    }
  }
  return result;
}

uint8_t t_EntityMgr::dropItem(const std::string &, int32_t) {
  return 0;
}

std::string t_EntityMgr::showRoomEntities(int32_t room) {
  std::string text;
  bool listed = false;
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    if (!InRoom(e, room) || e->id == App->localPlayerID)
      continue;
    // A non-zero canTake lists the entity on its location, and a character also gets a sentence
    // with its alert state. An entity that is both gets both sentences.
    if (e->canTake != 0) {
      text += "There is a " + e->name + " on the " + e->location + ". ";
      listed = true;
    }
    if (e->category == kCharacter) {
      text += "A " + e->name + " is " + e->location + ". The " + e->name +
              (e->isAlerted != 0 ? " is" : " is not") + " alerted to your presence.";
      listed = true;
    }
  }
  // With nothing listed the text is just "\n"; otherwise it ends in "\n\n".
  return text + (listed ? "\n\n" : "\n");
}

uint8_t t_EntityMgr::hasItem(int32_t entityId, int32_t itemId) {
  uint8_t found = 0;
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    if (e->id != entityId)
      continue;
    for (t_inventory *line : t_inventory::Walk()) {
      e->inventory = line;
      // found becomes 1 when any line in the registry has the item, whatever the entity.
      if (line->itemID == itemId)
        found = 1;
    }
  }
  return found;
}

uint8_t t_EntityMgr::AskEntity(int32_t id) {
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    if (e->id != id)
      continue;
    WindowMgr->AppendStoryArea("\n\nYou decided to talk with the " + e->name + ".");
    // The wise man also activates his trigger and then calls displayWhatNow; the result is always
    // 0.
    if (id == content::kWiseManId) {
      TriggerMgr->Activate(content::kWiseManTrigger);
      App->displayWhatNow();
    }
  }
  return 0;
}

uint16_t t_EntityMgr::GetCategory(int32_t id) {
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // An unknown id gives category 0.
    if (e->id == id)
      return e->category;
  }
  return 0;
}

int32_t t_EntityMgr::setAlertness(int32_t id, uint8_t alerted) {
  for (t_entity *e : t_entity::Walk()) {
    EntityList = e;
    // Every entity with the id is set, not only the first.
    if (e->id == id)
      e->isAlerted = alerted;
  }
  return 0;
}
