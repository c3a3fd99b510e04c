// The engine on its own, for its own test programs: the window manager and the application object
// it calls up through are never made there, so their globals stay empty. Linked with the whole
// engine and no toolkit, a call into FLTK from any world/ or story/ file fails the link.
#include "app/app.h"
#include "window/window_mgr.h"

TWindowMgr *WindowMgr = nullptr;
MainAPP *App = nullptr;
