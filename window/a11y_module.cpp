// The accessibility module: the window as ATK objects on the desktop's accessibility bus, served
// by a thread of its own. Loaded by the game only when the desktop's accessibility switch is on.
//
// The thread owns every ATK object and runs GLib's default main context, where the bridge keeps
// its D-Bus connection. The bridge makes some calls that wait for the accessibility bus, up to
// D-Bus's 25 s when it is stopped or wedged; on this thread they cannot freeze the window. The
// game hands over pictures of the screen (show()), which the thread applies and announces; a
// press comes back to the game as a button id written to a pipe, after the reply has gone out.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "window/a11y_screen.h"

namespace {

using a11y::TBox;
using a11y::TScreen;

enum class TKind { kApp, kFrame, kText, kImage, kButton, kNote };

struct TNode;

// The GObject instance of every accessible of the game. Its node is null once the thing it
// stood for has gone from the screen: a client holding it then finds a defunct object.
struct QvAccessible {
  AtkObject parent;
  TNode *node;
};
struct QvAccessibleClass {
  AtkObjectClass parent_class;
};

struct TNode {
  explicit TNode(TKind k) : kind(k) {}
  TKind kind;
  AtkObject *obj = nullptr;
  uint32_t id = 0; // a button's id in the game
  TBox box;
  bool showing = true;
};

// ---- The tree, touched by the module's thread alone ----------------------------------------

struct TTree {
  TScreen screen; // what the objects show now
  // Byte offset of each character of the passage, and of its end: {0} for no passage, which is
  // what a screen reader asking before the first screen has come finds.
  std::vector<int> byteOf{0};
  TNode app{TKind::kApp}, frame{TKind::kFrame}, text{TKind::kText}, image{TKind::kImage};
  // The notification of the last announcement: a new object each time, since a screen reader
  // may fold events of one object that come close together into the last.
  std::unique_ptr<TNode> note;
  std::vector<std::unique_ptr<TNode>> buttons;
  uint32_t announcedMoves = 0;
  std::string announcedPicture;
  std::string announcedPassage;
  bool active = false;
};
TTree *gTree = nullptr;
int gPressFd = -1;

// The screen last handed over by the game, waiting for the thread.
std::mutex gPendingLock;
std::unique_ptr<TScreen> gPending;
std::atomic<bool> gApplyQueued{false};

TNode *NodeOf(gpointer obj) {
  return reinterpret_cast<QvAccessible *>(obj)->node;
}

// The frame's children in order: the passage, the picture, the buttons, the notification.
std::vector<TNode *> Children(const TNode *n) {
  std::vector<TNode *> out;
  if (!n || !gTree)
    return out;
  if (n->kind == TKind::kApp) {
    out.push_back(&gTree->frame);
  } else if (n->kind == TKind::kFrame) {
    out.push_back(&gTree->text);
    out.push_back(&gTree->image);
    for (auto &b : gTree->buttons)
      out.push_back(b.get());
    if (gTree->note)
      out.push_back(gTree->note.get());
  }
  return out;
}

// ---- AtkObject ------------------------------------------------------------------------------

gint GetNChildren(AtkObject *obj) {
  return static_cast<gint>(Children(NodeOf(obj)).size());
}

AtkObject *RefChild(AtkObject *obj, gint i) {
  const std::vector<TNode *> kids = Children(NodeOf(obj));
  if (i < 0 || static_cast<size_t>(i) >= kids.size())
    return nullptr;
  return ATK_OBJECT(g_object_ref(kids[static_cast<size_t>(i)]->obj));
}

gint GetIndexInParent(AtkObject *obj) {
  TNode *n = NodeOf(obj);
  if (!n || n->kind == TKind::kApp)
    return -1;
  if (n->kind == TKind::kFrame)
    return 0;
  const std::vector<TNode *> kids = Children(&gTree->frame);
  const auto it = std::find(kids.begin(), kids.end(), n);
  return it == kids.end() ? -1 : static_cast<gint>(it - kids.begin());
}

AtkStateSet *RefStateSet(AtkObject *obj) {
  AtkStateSet *set = atk_state_set_new();
  TNode *n = NodeOf(obj);
  if (!n) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  atk_state_set_add_state(set, ATK_STATE_ENABLED);
  atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  if (n->showing) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  switch (n->kind) {
  case TKind::kFrame:
    if (gTree->active)
      atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    break;
  case TKind::kText:
    atk_state_set_add_state(set, ATK_STATE_READ_ONLY);
    atk_state_set_add_state(set, ATK_STATE_MULTI_LINE);
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    break;
  default: break;
  }
  return set;
}

// ---- AtkComponent ---------------------------------------------------------------------------

void ToCoords(TBox &b, AtkCoordType coords) {
  if (coords == ATK_XY_SCREEN) {
    b.x += gTree->screen.window.x;
    b.y += gTree->screen.window.y;
  }
}

void GetExtents(AtkComponent *c, gint *x, gint *y, gint *w, gint *h, AtkCoordType coords) {
  TNode *n = NodeOf(c);
  TBox b;
  if (n) {
    b = n->box;
    if (n->kind == TKind::kFrame) {
      b = gTree->screen.window;
      b.x = b.y = 0;
      // The frame's parent is the desktop: its own box is in screen coordinates.
      if (coords != ATK_XY_WINDOW)
        ToCoords(b, ATK_XY_SCREEN);
    } else {
      ToCoords(b, coords);
    }
  }
  if (x)
    *x = b.x;
  if (y)
    *y = b.y;
  if (w)
    *w = b.w;
  if (h)
    *h = b.h;
}

AtkLayer GetLayer(AtkComponent *c) {
  TNode *n = NodeOf(c);
  return n && n->kind == TKind::kFrame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void InitComponent(gpointer iface, gpointer) {
  auto *i = static_cast<AtkComponentIface *>(iface);
  i->get_extents = GetExtents;
  i->get_layer = GetLayer;
}

// ---- AtkText: the passage -------------------------------------------------------------------

int CharCount() {
  return gTree && !gTree->byteOf.empty() ? static_cast<int>(gTree->byteOf.size()) - 1 : 0;
}

gchar *Slice(int start, int end) {
  const int n = CharCount();
  if (end < 0 || end > n)
    end = n;
  start = std::clamp(start, 0, end);
  const auto &at = gTree->byteOf;
  return g_strndup(
      gTree->screen.passage.data() + at[static_cast<size_t>(start)],
      static_cast<gsize>(at[static_cast<size_t>(end)] - at[static_cast<size_t>(start)]));
}

gunichar CharAt(int i) {
  if (i < 0 || i >= CharCount())
    return 0;
  return g_utf8_get_char(gTree->screen.passage.data() + gTree->byteOf[static_cast<size_t>(i)]);
}

// The span of the given granularity around offset i: [start, end).
void Span(int i, AtkTextGranularity g, int &start, int &end) {
  const int n = CharCount();
  i = std::clamp(i, 0, n);
  start = i;
  end = std::min(i + 1, n);
  switch (g) {
  case ATK_TEXT_GRANULARITY_CHAR: return;
  case ATK_TEXT_GRANULARITY_LINE: {
    const std::vector<int> &ls = gTree->screen.lineStarts;
    start = 0;
    end = n;
    for (size_t k = 0; k < ls.size(); ++k) {
      if (ls[k] <= i)
        start = ls[k];
      else {
        end = ls[k];
        break;
      }
    }
    return;
  }
  case ATK_TEXT_GRANULARITY_PARAGRAPH:
    while (start > 0 && CharAt(start - 1) != '\n')
      --start;
    end = i;
    while (end < n && CharAt(end) != '\n')
      ++end;
    if (end < n)
      ++end;
    return;
  case ATK_TEXT_GRANULARITY_SENTENCE: {
    auto ends = [](int k) {
      const gunichar c = CharAt(k);
      return c == '.' || c == '!' || c == '?' || c == '\n';
    };
    while (start > 0 && !ends(start - 1))
      --start;
    while (start < i && g_unichar_isspace(CharAt(start)))
      ++start;
    end = i;
    while (end < n && !ends(end))
      ++end;
    while (end < n && (ends(end) || g_unichar_isspace(CharAt(end))))
      ++end;
    return;
  }
  case ATK_TEXT_GRANULARITY_WORD: {
    // A word and the blanks after it.
    while (start > 0 && !g_unichar_isspace(CharAt(start - 1)))
      --start;
    end = i;
    while (end < n && !g_unichar_isspace(CharAt(end)))
      ++end;
    while (end < n && g_unichar_isspace(CharAt(end)))
      ++end;
    return;
  }
  }
}

gchar *GetText(AtkText *, gint start, gint end) {
  return Slice(start, end);
}

gint GetCharacterCount(AtkText *) {
  return CharCount();
}

gint GetCaretOffset(AtkText *) {
  return 0;
}

gboolean SetCaretOffset(AtkText *, gint) {
  return FALSE;
}

gunichar GetCharacterAtOffset(AtkText *, gint i) {
  return CharAt(i);
}

gchar *GetStringAtOffset(AtkText *, gint i, AtkTextGranularity g, gint *start, gint *end) {
  int s = 0, e = 0;
  Span(i, g, s, e);
  *start = s;
  *end = e;
  return Slice(s, e);
}

AtkTextGranularity GranularityOf(AtkTextBoundary b) {
  switch (b) {
  case ATK_TEXT_BOUNDARY_CHAR: return ATK_TEXT_GRANULARITY_CHAR;
  case ATK_TEXT_BOUNDARY_WORD_START:
  case ATK_TEXT_BOUNDARY_WORD_END: return ATK_TEXT_GRANULARITY_WORD;
  case ATK_TEXT_BOUNDARY_SENTENCE_START:
  case ATK_TEXT_BOUNDARY_SENTENCE_END: return ATK_TEXT_GRANULARITY_SENTENCE;
  default: return ATK_TEXT_GRANULARITY_LINE;
  }
}

gchar *GetTextAtOffset(AtkText *t, gint i, AtkTextBoundary b, gint *start, gint *end) {
  return GetStringAtOffset(t, i, GranularityOf(b), start, end);
}

gchar *GetTextBeforeOffset(AtkText *t, gint i, AtkTextBoundary b, gint *start, gint *end) {
  int s = 0, e = 0;
  Span(i, GranularityOf(b), s, e);
  if (s == 0) {
    *start = *end = 0;
    return g_strdup("");
  }
  return GetStringAtOffset(t, s - 1, GranularityOf(b), start, end);
}

gchar *GetTextAfterOffset(AtkText *t, gint i, AtkTextBoundary b, gint *start, gint *end) {
  int s = 0, e = 0;
  Span(i, GranularityOf(b), s, e);
  if (e >= CharCount()) {
    *start = *end = CharCount();
    return g_strdup("");
  }
  return GetStringAtOffset(t, e, GranularityOf(b), start, end);
}

TBox CharBox(int i, AtkCoordType coords) {
  TBox b;
  if (i >= 0 && static_cast<size_t>(i) < gTree->screen.chars.size())
    b = gTree->screen.chars[static_cast<size_t>(i)];
  ToCoords(b, coords);
  return b;
}

void GetCharacterExtents(AtkText *, gint i, gint *x, gint *y, gint *w, gint *h,
                         AtkCoordType coords) {
  const TBox b = CharBox(i, coords);
  *x = b.x;
  *y = b.y;
  *w = b.w;
  *h = b.h;
}

void GetRangeExtents(AtkText *, gint start, gint end, AtkCoordType coords, AtkTextRectangle *r) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  end = std::min(end, CharCount());
  for (int i = std::max(start, 0); i < end; ++i) {
    const TBox b = CharBox(i, coords);
    if (!any) {
      x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
      any = true;
    }
    x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
    x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
  }
  r->x = x0;
  r->y = y0;
  r->width = x1 - x0;
  r->height = y1 - y0;
}

gint GetOffsetAtPoint(AtkText *, gint x, gint y, AtkCoordType coords) {
  for (int i = 0; i < CharCount(); ++i) {
    const TBox b = CharBox(i, coords);
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
      return i;
  }
  return -1;
}

gint GetNSelections(AtkText *) {
  return 0;
}

gchar *GetSelection(AtkText *, gint, gint *start, gint *end) {
  *start = *end = 0;
  return nullptr;
}

AtkAttributeSet *NoAttributes(AtkText *) {
  return nullptr;
}

AtkAttributeSet *GetRunAttributes(AtkText *, gint i, gint *start, gint *end) {
  *start = 0;
  *end = CharCount();
  (void)i;
  return nullptr;
}

void InitText(gpointer iface, gpointer) {
  auto *i = static_cast<AtkTextIface *>(iface);
  i->get_text = GetText;
  i->get_character_count = GetCharacterCount;
  i->get_caret_offset = GetCaretOffset;
  i->set_caret_offset = SetCaretOffset;
  i->get_character_at_offset = GetCharacterAtOffset;
  i->get_string_at_offset = GetStringAtOffset;
  i->get_text_at_offset = GetTextAtOffset;
  i->get_text_before_offset = GetTextBeforeOffset;
  i->get_text_after_offset = GetTextAfterOffset;
  i->get_character_extents = GetCharacterExtents;
  i->get_range_extents = GetRangeExtents;
  i->get_offset_at_point = GetOffsetAtPoint;
  i->get_n_selections = GetNSelections;
  i->get_selection = GetSelection;
  i->get_run_attributes = GetRunAttributes;
  i->get_default_attributes = NoAttributes;
}

// ---- AtkImage: the plate ----------------------------------------------------------------------

const gchar *GetImageDescription(AtkImage *) {
  return gTree->screen.picture.c_str();
}

void GetImageSize(AtkImage *, gint *w, gint *h) {
  *w = gTree->image.box.w;
  *h = gTree->image.box.h;
}

void GetImagePosition(AtkImage *img, gint *x, gint *y, AtkCoordType coords) {
  GetExtents(ATK_COMPONENT(img), x, y, nullptr, nullptr, coords);
}

void InitImage(gpointer iface, gpointer) {
  auto *i = static_cast<AtkImageIface *>(iface);
  i->get_image_description = GetImageDescription;
  i->get_image_size = GetImageSize;
  i->get_image_position = GetImagePosition;
}

// ---- AtkAction: a button's one action, "click" ------------------------------------------------

gint GetNActions(AtkAction *) {
  return 1;
}

const gchar *GetActionName(AtkAction *, gint i) {
  return i == 0 ? "click" : nullptr;
}

const gchar *GetActionDescription(AtkAction *, gint i) {
  return i == 0 ? "Presses the button" : nullptr;
}

// A word to the game's event loop: a button's id, or kBusLost. The pipe holds thousands of them;
// one that does not fit is lost rather than waited for.
bool SendToGame(uint32_t word) {
  ssize_t w;
  do
    w = write(gPressFd, &word, sizeof word);
  while (w < 0 && errno == EINTR);
  return w == static_cast<ssize_t>(sizeof word);
}

// The press is handed to the game's event loop and runs there after this call has answered. A
// button that has gone from the screen since the client found it is not pressed.
gboolean DoAction(AtkAction *a, gint i) {
  TNode *n = NodeOf(a);
  if (i != 0 || !n || !n->showing)
    return FALSE;
  return SendToGame(n->id);
}

void InitAction(gpointer iface, gpointer) {
  auto *i = static_cast<AtkActionIface *>(iface);
  i->do_action = DoAction;
  i->get_n_actions = GetNActions;
  i->get_name = GetActionName;
  i->get_localized_name = GetActionName;
  i->get_description = GetActionDescription;
}

void InitWindow(gpointer, gpointer) {}

// ---- Types ----------------------------------------------------------------------------------

void ClassInit(gpointer klass, gpointer) {
  auto *k = static_cast<AtkObjectClass *>(klass);
  k->get_n_children = GetNChildren;
  k->ref_child = RefChild;
  k->get_index_in_parent = GetIndexInParent;
  k->ref_state_set = RefStateSet;
}

GType BaseType() {
  static GType type = 0;
  if (!type)
    type = g_type_register_static_simple(ATK_TYPE_OBJECT, "QorvaneAccessible",
                                         sizeof(QvAccessibleClass), ClassInit, sizeof(QvAccessible),
                                         nullptr, GTypeFlags(0));
  return type;
}

GType PlacedType(const char *name, GType iface, GInterfaceInitFunc init) {
  const GType type =
      g_type_register_static_simple(BaseType(), name, sizeof(QvAccessibleClass), nullptr,
                                    sizeof(QvAccessible), nullptr, GTypeFlags(0));
  const GInterfaceInfo component = {InitComponent, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  if (init) {
    const GInterfaceInfo info = {init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
  }
  return type;
}

GType TypeOf(TKind kind) {
  static GType frame = PlacedType("QorvaneFrame", ATK_TYPE_WINDOW, InitWindow);
  static GType text = PlacedType("QorvaneText", ATK_TYPE_TEXT, InitText);
  static GType image = PlacedType("QorvaneImage", ATK_TYPE_IMAGE, InitImage);
  static GType button = PlacedType("QorvaneButton", ATK_TYPE_ACTION, InitAction);
  static GType placed = PlacedType("QorvanePlaced", 0, nullptr);
  switch (kind) {
  case TKind::kApp: return BaseType();
  case TKind::kFrame: return frame;
  case TKind::kText: return text;
  case TKind::kImage: return image;
  case TKind::kButton: return button;
  case TKind::kNote: return placed;
  }
  return placed;
}

void Make(TNode &n, AtkRole role, const char *name, TNode *parent) {
  n.obj = ATK_OBJECT(g_object_new(TypeOf(n.kind), nullptr));
  reinterpret_cast<QvAccessible *>(n.obj)->node = &n;
  atk_object_set_role(n.obj, role);
  atk_object_set_name(n.obj, name);
  if (parent)
    atk_object_set_parent(n.obj, parent->obj);
}

// ---- AtkUtil: the root and the toolkit's name ---------------------------------------------------

AtkObject *GetRoot() {
  return gTree ? gTree->app.obj : nullptr;
}
const gchar *GetToolkitName() {
  return "FLTK";
}
const gchar *GetToolkitVersion() {
  return "1";
}

// ---- Applying a new screen ----------------------------------------------------------------------

void Emit(TNode &n, const char *signal, gint a, gpointer b) {
  g_signal_emit_by_name(n.obj, signal, a, b);
}

void SetShowing(TNode &n, bool showing) {
  if (n.showing == showing)
    return;
  n.showing = showing;
  atk_object_notify_state_change(n.obj, ATK_STATE_SHOWING, showing);
  atk_object_notify_state_change(n.obj, ATK_STATE_VISIBLE, showing);
}

void ApplyButtons(const std::vector<a11y::TButton> &now) {
  TTree &t = *gTree;
  // Gone buttons leave first, each with its index as it was.
  for (size_t i = 0; i < t.buttons.size();) {
    const uint32_t id = t.buttons[i]->id;
    const bool kept =
        std::any_of(now.begin(), now.end(), [id](const a11y::TButton &b) { return b.id == id; });
    if (kept) {
      ++i;
      continue;
    }
    std::unique_ptr<TNode> gone = std::move(t.buttons[i]);
    t.buttons.erase(t.buttons.begin() + static_cast<std::ptrdiff_t>(i));
    SetShowing(*gone, false);
    Emit(t.frame, "children-changed::remove", static_cast<gint>(i + 2), gone->obj);
    atk_object_notify_state_change(gone->obj, ATK_STATE_DEFUNCT, TRUE);
    reinterpret_cast<QvAccessible *>(gone->obj)->node = nullptr;
    g_object_unref(gone->obj);
  }
  // Then the new ones take their places, in the game's order.
  for (size_t i = 0; i < now.size(); ++i) {
    const a11y::TButton &b = now[i];
    if (i < t.buttons.size() && t.buttons[i]->id == b.id) {
      t.buttons[i]->box = b.box;
      if (b.label != atk_object_get_name(t.buttons[i]->obj))
        atk_object_set_name(t.buttons[i]->obj, b.label.c_str());
      continue;
    }
    auto n = std::make_unique<TNode>(TKind::kButton);
    n->id = b.id;
    n->box = b.box;
    Make(*n, ATK_ROLE_PUSH_BUTTON, b.label.c_str(), &t.frame);
    t.buttons.insert(t.buttons.begin() + static_cast<std::ptrdiff_t>(i), std::move(n));
    Emit(t.frame, "children-changed::add", static_cast<gint>(i + 2), t.buttons[i]->obj);
  }
}

// Reads out what the pane has newly shown: the notification turns showing, which a screen
// reader speaks at once, with the new plate's description after it.
void Announce() {
  TTree &t = *gTree;
  const std::string &now = t.screen.passage;
  std::string fresh = now;
  if (!t.announcedPassage.empty() &&
      now.compare(0, t.announcedPassage.size(), t.announcedPassage) == 0)
    fresh = now.substr(t.announcedPassage.size());
  t.announcedPassage = now;
  t.announcedMoves = t.screen.moves;
  const bool newPicture = t.screen.picture != t.announcedPicture;
  t.announcedPicture = t.screen.picture;
  const gint place = static_cast<gint>(2 + t.buttons.size()); // the notification is last
  if (std::unique_ptr<TNode> gone = std::move(t.note)) {
    SetShowing(*gone, false);
    Emit(t.frame, "children-changed::remove", place, gone->obj);
    reinterpret_cast<QvAccessible *>(gone->obj)->node = nullptr;
    g_object_unref(gone->obj);
  }
  auto note = std::make_unique<TNode>(TKind::kNote);
  note->box = t.screen.pane;
  note->showing = false;
  Make(*note, ATK_ROLE_NOTIFICATION, fresh.c_str(), &t.frame);
  atk_object_set_description(note->obj, newPicture ? t.screen.picture.c_str() : "");
  t.note = std::move(note);
  Emit(t.frame, "children-changed::add", place, t.note->obj);
  SetShowing(*t.note, true);
}

void Apply(std::unique_ptr<TScreen> next) {
  TTree &t = *gTree;
  const bool textChanged = next->passage != t.screen.passage;
  const int oldChars = CharCount();
  std::swap(t.screen, *next);
  if (t.screen.title != next->title)
    atk_object_set_name(t.frame.obj, t.screen.title.c_str());
  t.text.box = t.screen.pane;
  t.image.box = t.screen.panel;
  if (t.note)
    t.note->box = t.screen.pane;
  if (textChanged) {
    t.byteOf.clear();
    const char *s = t.screen.passage.c_str();
    for (const char *p = s; *p; p = g_utf8_next_char(p))
      t.byteOf.push_back(static_cast<int>(p - s));
    t.byteOf.push_back(static_cast<int>(t.screen.passage.size()));
    if (oldChars > 0)
      g_signal_emit_by_name(t.text.obj, "text-remove", 0, oldChars, "");
    if (CharCount() > 0)
      g_signal_emit_by_name(t.text.obj, "text-insert", 0, CharCount(), t.screen.passage.c_str());
  }
  if (t.screen.picture != next->picture)
    atk_object_set_description(t.image.obj, t.screen.picture.c_str());
  ApplyButtons(t.screen.buttons);
  if (t.active && t.screen.moves != t.announcedMoves)
    Announce();
}

void Connect();
bool gShownOnce = false; // the first screen has come: the bridge may show the game

gboolean ApplyPending(gpointer) {
  gApplyQueued = false;
  std::unique_ptr<TScreen> next;
  {
    std::lock_guard<std::mutex> hold(gPendingLock);
    next = std::move(gPending);
  }
  if (!next)
    return G_SOURCE_REMOVE;
  Apply(std::move(next));
  // The game goes on the desktop's tree only once it has its title, passage and buttons: a
  // screen reader that looks at once finds it whole.
  if (!gShownOnce) {
    gShownOnce = true;
    Connect();
  }
  return G_SOURCE_REMOVE;
}

// The window becomes the active one; sent again a moment later, since the first, sent as the
// bridge starts, can be lost.
gboolean Activate(gpointer again) {
  TTree &t = *gTree;
  t.active = true;
  g_signal_emit_by_name(t.frame.obj, "activate");
  atk_object_notify_state_change(t.frame.obj, ATK_STATE_ACTIVE, TRUE);
  if (again)
    return G_SOURCE_REMOVE;
  g_timeout_add(300, Activate, GINT_TO_POINTER(1));
  return G_SOURCE_REMOVE;
}

// The opening passage, read once the window has been announced.
gboolean AnnounceOpening(gpointer) {
  if (gTree->screen.moves != gTree->announcedMoves || gTree->announcedPassage.empty())
    Announce();
  return G_SOURCE_REMOVE;
}

DBusHandlerResult WatchBus(DBusConnection *, DBusMessage *message, void *);

// The window is announced, and its opening read, only once the bridge has registered the game
// with the desktop and learnt which events screen readers listen for: until then what it sends
// can be lost (a busy registry answers slowly). Its questions and ours go over one connection and
// are answered in order, so the answer to a question of ours, asked after the bridge has asked
// its own, comes after the bridge's. Two rounds: the bridge asks for the listeners only once its
// registration has been answered.
struct TRound {
  int left;
};

void Announced() {
  gTree->announcedPassage.clear();
  Activate(nullptr);
  g_timeout_add(600, AnnounceOpening, nullptr);
}

void AskRegistry(int rounds);

void Answered(DBusPendingCall *pending, void *data) {
  dbus_pending_call_unref(pending);
  AskRegistry(static_cast<TRound *>(data)->left - 1);
}

void AskRegistry(int rounds) {
  static TRound round[3] = {{0}, {1}, {2}};
  DBusConnection *bus = atspi_get_a11y_bus();
  DBusMessage *ask =
      rounds > 0 && bus
          ? dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                         "org.a11y.atspi.Registry", "GetRegisteredEvents")
          : nullptr;
  DBusPendingCall *pending = nullptr;
  // An answer that does not come within 2 s (a stopped registry) counts as one.
  const bool asked = ask && dbus_connection_send_with_reply(bus, ask, &pending, 2000) && pending;
  if (ask)
    dbus_message_unref(ask);
  if (!asked) {
    Announced();
    return;
  }
  dbus_pending_call_set_notify(pending, Answered, &round[std::min(rounds, 2)], nullptr);
}

// After the bridge's own registration, which it starts from an idle callback of high priority.
gboolean AskAfterRegistration(gpointer) {
  AskRegistry(2);
  return G_SOURCE_REMOVE;
}

// Starts the bridge on the desktop's accessibility bus; the window is announced and its passage
// read once the registry has answered. May wait for the bus: only this thread does.
void Connect() {
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0)
    return;
  if (DBusConnection *bus = atspi_get_a11y_bus())
    dbus_connection_add_filter(bus, WatchBus, nullptr, nullptr);
  g_idle_add_full(G_PRIORITY_LOW, AskAfterRegistration, nullptr, nullptr);
}

// The accessibility bus has gone (its launcher ended, the session's accessibility restarted):
// the bridge lets go of it and the game waits for the next one.
gboolean BusLost(gpointer) {
  TTree &t = *gTree;
  t.active = false;
  atk_bridge_adaptor_cleanup();
  // The bridge leaves each object's D-Bus id on it; the next bridge must give them new ones.
  for (TNode *n : {&t.app, &t.frame, &t.text, &t.image, t.note.get()})
    if (n)
      g_object_set_data(G_OBJECT(n->obj), "spi-dbus-id", nullptr);
  for (auto &b : t.buttons)
    g_object_set_data(G_OBJECT(b->obj), "spi-dbus-id", nullptr);
  SendToGame(a11y::kBusLost);
  return G_SOURCE_REMOVE;
}

DBusHandlerResult WatchBus(DBusConnection *, DBusMessage *message, void *) {
  if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected"))
    g_idle_add(BusLost, nullptr);
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

gboolean Reconnect(gpointer) {
  Connect();
  return G_SOURCE_REMOVE;
}

void Restart() {
  g_idle_add(Reconnect, nullptr);
}

// Nothing of GLib's or the bridge's reaches the player's terminal.
void Quiet(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

void *Serve(void *) {
  GMainContext *context = g_main_context_default();
  g_main_context_acquire(context);
  g_log_set_default_handler(Quiet, nullptr);
  auto *util = static_cast<AtkUtilClass *>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;

  TTree &t = *gTree;
  Make(t.app, ATK_ROLE_APPLICATION, "Qorvane", nullptr);
  Make(t.frame, ATK_ROLE_FRAME, "", &t.app);
  Make(t.text, ATK_ROLE_TEXT, "Story", &t.frame);
  Make(t.image, ATK_ROLE_IMAGE, "Illustration", &t.frame);
  ApplyPending(nullptr);
  GMainLoop *loop = g_main_loop_new(context, FALSE);
  g_main_loop_run(loop);
  return nullptr;
}

void Show(const TScreen &screen) {
  auto copy = std::make_unique<TScreen>(screen);
  {
    std::lock_guard<std::mutex> hold(gPendingLock);
    gPending = std::move(copy);
  }
  if (!gApplyQueued.exchange(true))
    g_idle_add(ApplyPending, nullptr);
}

const a11y::TModule kModule = {Show, Restart};

} // namespace

extern "C" __attribute__((visibility("default"))) const a11y::TModule *
qorvane_a11y_start(const a11y::THost &host, uint32_t version) {
  if (version != a11y::kModuleVersion || gTree)
    return nullptr;
  gPressFd = host.pressFd;
  gTree = new TTree;
  pthread_t thread;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const bool started = pthread_create(&thread, &attr, Serve, nullptr) == 0;
  pthread_attr_destroy(&attr);
  return started ? &kModule : nullptr;
}
