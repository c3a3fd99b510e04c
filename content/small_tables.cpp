// The small tables: the six triggers, the one entity (the player) and the two story sections.
#include "content/book_texts.h"
#include "content/tables.h"

namespace content {

// clang-format off
// id, room, category, target, value, enabled, text
constexpr TTriggerRow kTriggerTable[kTriggerCount] = {
    {1, 1, kShowTextTrigger,  0, 0, 1, ""},
    {2, 1, kChainTrigger,     1, 1, 1, ""},
    {3, 9, kShowTextTrigger,  1, 0, 1, kRedBookText},
    {4, 6, kShowTextTrigger, 14, 0, 1, kWiseManText},
    {5, 6, kChainTrigger,     6, 1, 1, ""},
    {6, 6, kAlertTrigger,    14, 1, 1, ""},
};

// id, name, category, room, can take, description, location, initiative
constexpr TEntityRow kEntityTable[kEntityCount] = {
    {1, "Player", kCharacter, 8, 0, kPlayerDesc, "floor", 11},
};

// id, text, path 1 leads to, path 1 text (paths 2 to 6 are empty)
constexpr TSectionRow kSectionTable[kSectionCount] = {
    {1, "This is the first section.\n\n", 2, "Go to section 2"},
    {2, "This section two. All section narrative text goes here.\n\n", 1, "Go to first section"},
};
// clang-format on

static_assert(kTriggerTable[kTriggerCount - 1].id == kTriggerCount, "six triggers, 1 to 6");
static_assert(kEntityTable[0].id == 1, "entity 1 is the player");
static_assert(kSectionTable[kSectionCount - 1].id == kSectionCount, "two sections, 1 and 2");

} // namespace content
