# qorvane::build_flags: the warnings every target of ours is built with, and the sanitizers when
# QORVANE_SANITIZE is on. A target links it to take them; whatever links the game library gets them.
add_library(qorvane_build_flags INTERFACE)
add_library(qorvane::build_flags ALIAS qorvane_build_flags)
target_compile_options(qorvane_build_flags INTERFACE -Wall -Wextra -Wpedantic)
if(QORVANE_WERROR)
  target_compile_options(qorvane_build_flags INTERFACE -Werror)
endif()
if(QORVANE_SANITIZE)
  target_compile_options(qorvane_build_flags INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(qorvane_build_flags INTERFACE -fsanitize=address,undefined)
endif()
