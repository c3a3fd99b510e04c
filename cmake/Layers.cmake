# The game's layers and what each may include. Every target gets an include root of its own in the
# build tree, build/layers/NAME, holding links only to the folders (or single headers) it may
# reach, so `#include "folder/file.h"` keeps its spelling and an include across the layers does
# not compile. No target gets the top folder.
#
#   base      the one-line diagnostics, below everything
#   content   the book: tables, prose, the codes it shares with the engine, the title; data only
#   engine    world/ and story/, over the book; of the window and the program it sees only the two
#             declarations it calls through (window_mgr.h, app.h), and it links no toolkit
#   toolkit   window/toolkit.cpp, FLTK's calls that the game and the bench's minimal program share,
#             and the reading of the desktop's settings (window/xsettings.h)
#   window    the window, over the engine and the book; of the program only app.h
#   a11y      the screen-reader module: the picture of the screen it is handed, nothing else
#   app       the program, over everything
#   book-tool the story-map tool: the book alone
#   facts     the facts tool: the book and the window's numbers
#   minimal   the bench's minimal program: the toolkit's calls and the layout's numbers
#   tests     the tests, the probe and the bench: everything
set(QORVANE_LAYERS
    "base|base"
    "content|content"
    "engine|content,world,story,window/window_mgr.h,app/app.h"
    "toolkit|base,window/toolkit.h,window/xsettings.h"
    "window|base,content,world,story,window,app/app.h"
    "a11y|window/a11y_screen.h"
    "app|base,content,world,story,window,app"
    "book-tool|content"
    "facts|content,window/layout.h"
    "minimal|bench,window/layout.h,window/toolkit.h,tests/probe/files.h,tests/probe/x_pixels.h"
    "tests|base,content,world,story,window,app,tests,bench")

file(REMOVE_RECURSE ${PROJECT_BINARY_DIR}/layers)
foreach(layer IN LISTS QORVANE_LAYERS)
  string(REPLACE "|" ";" layer "${layer}")
  list(GET layer 0 name)
  list(GET layer 1 reaches)
  string(REPLACE "," ";" reaches "${reaches}")
  foreach(item IN LISTS reaches)
    set(link ${PROJECT_BINARY_DIR}/layers/${name}/${item})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${item} ${link} SYMBOLIC)
  endforeach()
endforeach()

# Gives a target the include root of a layer: PRIVATE, so that nothing linking it inherits it.
function(qorvane_layer target name)
  if(NOT IS_DIRECTORY ${PROJECT_BINARY_DIR}/layers/${name})
    message(FATAL_ERROR "No layer named ${name} (cmake/Layers.cmake)")
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/layers/${name})
endfunction()
