# qorvane::build_flags: the warnings every target of ours is built with, and the sanitizers when
# QORVANE_SANITIZE is on. A target links it to take them; whatever links the game library gets them.
add_library(qorvane_build_flags INTERFACE)
add_library(qorvane::build_flags ALIAS qorvane_build_flags)
target_compile_options(qorvane_build_flags INTERFACE -Wall -Wextra -Wpedantic)
if(QORVANE_WERROR)
  target_compile_options(qorvane_build_flags INTERFACE -Werror)
endif()
# Without the check of dynamic types (vptr): it reads the type information of every class called
# through, and the engine calls the window manager and the application object, whose information
# lives with the window and the program, which the engine's own programs rightly do not link.
if(QORVANE_SANITIZE)
  target_compile_options(qorvane_build_flags INTERFACE -fsanitize=address,undefined
                         -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(qorvane_build_flags INTERFACE -fsanitize=address,undefined)
endif()
