# Finds FLTK 1.3 (Debian 12) or 1.4 (Debian 13) through its own fltk-config, and names what it
# gives qorvane::fltk and qorvane::fltk_images. QORVANE_FLTK_VERSION says which was found.
#
# fltk-config is the way both versions support: on 1.4 its flags bring the include paths that
# FLTK's headers need (cairo's among them), which a plain search for FL/Fl.H misses. FLTK's own
# CMake packages are not used on either release: Debian 12's FLTKConfig.cmake names
# /usr/bin/fluid, which libfltk1.3-dev does not install, and Debian 13's (FLTK 1.4) declares some
# of its imported targets twice and names programs that its -dev package does not install, so
# find_package() stops with an error on both.
find_program(QORVANE_FLTK_CONFIG fltk-config)
if(NOT QORVANE_FLTK_CONFIG)
  message(FATAL_ERROR "FLTK not found (no fltk-config): apt-get install libfltk1.4-dev (Debian 13) "
                      "or libfltk1.3-dev (Debian 12); tools/install-deps.sh picks the right one")
endif()

function(_qorvane_fltk_config out)
  execute_process(COMMAND "${QORVANE_FLTK_CONFIG}" ${ARGN} OUTPUT_VARIABLE text
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${QORVANE_FLTK_CONFIG} ${ARGN} failed")
  endif()
  separate_arguments(text UNIX_COMMAND "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Sorts compiler and linker flags onto an interface target: -I as system include folders (FLTK's
# headers are not ours to warn about), -L and -l as link folders and libraries, the rest as is.
function(_qorvane_fltk_target target cflags ldflags)
  foreach(flag IN LISTS cflags)
    if(flag MATCHES "^-I(.+)")
      # Debian 12's fltk-config names cairo's and glib's folders, which its -dev package does not
      # need and a fresh machine does not have.
      if(IS_DIRECTORY "${CMAKE_MATCH_1}")
        target_include_directories(${target} SYSTEM INTERFACE "${CMAKE_MATCH_1}")
      endif()
    elseif(flag MATCHES "^-D(.+)")
      target_compile_definitions(${target} INTERFACE "${CMAKE_MATCH_1}")
    elseif(NOT flag STREQUAL "")
      target_compile_options(${target} INTERFACE "${flag}")
    endif()
  endforeach()
  foreach(flag IN LISTS ldflags)
    if(flag MATCHES "^-l(.+)")
      target_link_libraries(${target} INTERFACE "${CMAKE_MATCH_1}")
    elseif(flag MATCHES "^-L(.+)")
      target_link_directories(${target} INTERFACE "${CMAKE_MATCH_1}")
    elseif(NOT flag STREQUAL "")
      target_link_options(${target} INTERFACE "${flag}")
    endif()
  endforeach()
endfunction()

_qorvane_fltk_config(QORVANE_FLTK_VERSION --version)
_qorvane_fltk_config(_fltk_cxxflags --cxxflags)
_qorvane_fltk_config(_fltk_ldflags --ldflags)
_qorvane_fltk_config(_fltk_images_ldflags --use-images --ldflags)
if(QORVANE_FLTK_VERSION VERSION_LESS 1.3.8 OR QORVANE_FLTK_VERSION VERSION_GREATER_EQUAL 1.5)
  message(FATAL_ERROR "FLTK ${QORVANE_FLTK_VERSION} found; the game is built with FLTK 1.3.8 or later 1.x")
endif()

add_library(qorvane::fltk INTERFACE IMPORTED)
_qorvane_fltk_target(qorvane::fltk "${_fltk_cxxflags}" "${_fltk_ldflags}")
add_library(qorvane::fltk_images INTERFACE IMPORTED)
_qorvane_fltk_target(qorvane::fltk_images "${_fltk_cxxflags}" "${_fltk_images_ldflags}")
message(STATUS "FLTK ${QORVANE_FLTK_VERSION} (${QORVANE_FLTK_CONFIG})")
