#!/usr/bin/env bash
# Installs the Debian packages that are missing for the game, and with an option for its tests,
# benchmarks, Debian package (build and checks) or player's manual (tools/assets/build-readme.sh) as well,
# on Debian 12 or Debian 13.
#
#   tools/install-deps.sh [--tests] [--bench] [--package] [--docs]
set -euo pipefail

# FLTK: the -dev package already installed, else the newest the release has: 1.4 on Debian 13,
# 1.3 on Debian 12. Empty when apt knows neither yet (no package lists): asked again after update.
pick_fltk() {
  local p
  for p in libfltk1.4-dev libfltk1.3-dev; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
      echo "$p"
      return
    fi
  done
  for p in libfltk1.4-dev libfltk1.3-dev; do
    if [[ -n $(apt-cache show --no-all-versions "$p" 2>/dev/null) ]]; then
      echo "$p"
      return
    fi
  done
}
fltk=$(pick_fltk)

# Every name below exists on both releases; the test command's compositor stage needs FLTK 1.4.
# libatk-bridge2.0-dev: the screen-reader module, which the game loads only when the desktop's
# accessibility switch is on.
packages=(g++ cmake make pkgconf libjpeg-dev libfontconfig-dev libxft-dev fonts-dejavu-core libatk-bridge2.0-dev)
tests=0
for option in "$@"; do
  case "$option" in
  --tests)
    tests=1
    # clang builds the sanitizer and fuzz stages; its sanitizers name a report's lines through
    # llvm-symbolizer (package llvm), without which every report also carries a warning.
    packages+=(libgtest-dev libxtst-dev xvfb clang libclang-rt-dev llvm valgrind libfuse3-dev fuse3)
    # The screen-reader tests: a private accessibility desktop (its settings read from a key
    # file), the tree read with pyatspi, and Orca speaking through speech-dispatcher's espeak-ng.
    packages+=(dbus-daemon dbus-bin at-spi2-core gsettings-desktop-schemas python3-pyatspi orca speech-dispatcher speech-dispatcher-espeak-ng procps)
    # The pictures in docs/ and the manual against the game (docs_pictures_test.sh): the
    # screenshots retaken with xdotool and ImageMagick, the manual rebuilt as --docs does.
    packages+=(imagemagick xdotool groff poppler-utils img2pdf ghostscript)
    # A CJK fallback font, as printing set-ups have it: under a Japanese or Chinese locale
    # fontconfig's default face is then one with no Latin letters (the locale test).
    packages+=(fonts-droid-fallback)
    ;;
  # With a screen reader on, too: the accessibility desktop the screen-reader tests use.
  --bench) packages+=(libx11-dev libxtst-dev xvfb dbus-daemon dbus-bin at-spi2-core gsettings-desktop-schemas orca speech-dispatcher speech-dispatcher-espeak-ng procps) ;;
  # build-essential by name: dpkg-checkbuilddeps asks for it, and packages are installed without
  # their recommends, so nothing else brings it. The package's build runs the headless tests, the
  # switch watcher's among them, on a bus of their own.
  --package) packages+=(build-essential dpkg-dev debhelper file lintian appstream desktop-file-utils libx11-dev libgtest-dev libxtst-dev libfuse3-dev dbus-daemon dbus-bin at-spi2-core gsettings-desktop-schemas) ;;
  --docs) packages+=(groff poppler-utils img2pdf ghostscript) ;;
  *)
    echo "install-deps: unknown option '$option' (usage: tools/install-deps.sh [--tests] [--bench] [--package] [--docs])" >&2
    exit 2
    ;;
  esac
done

# With FLTK 1.4 the game is a Wayland client: libdecor's cairo plugin draws its title bar where
# the compositor draws none. The tests add the compositors, and GTK's plugin as GNOME has it, which
# the game must keep out of its process: sway with grim, and GNOME's mutter with the PipeWire its
# screen cast streams through, GStreamer to take a frame of it, and GLib's headers for its D-Bus.
wayland_tools() {
  [[ $1 == libfltk1.4-dev ]] || return 0
  echo libdecor-0-plugin-1-cairo
  [[ $tests -eq 1 ]] && echo sway grim libwayland-dev libdecor-0-plugin-1-gtk \
    mutter pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools libglib2.0-dev
  # And an X11 screen resized under the running game: a Xephyr, which xrandr can resize.
  [[ $tests -eq 1 ]] && echo xserver-xephyr x11-xserver-utils
  return 0
}

# shellcheck disable=SC2207
[[ -n $fltk ]] && packages+=("$fltk" $(wayland_tools "$fltk"))
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[[ -n $fltk ]] || missing+=("libfltk1.4-dev|libfltk1.3-dev")
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: these packages are missing; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "${sudo[@]}" apt-get update -qq >"$log" 2>&1 || grep -qE '^(W|E): (Failed to fetch|Some index files failed)' "$log"; then
  cat "$log" >&2
  echo "install-deps: could not read Debian's package lists (no network, or the archive in /etc/apt/sources.list* is unreachable); install by hand: apt-get install ${missing[*]}" >&2
  exit 1
fi
if [[ -z $fltk ]]; then
  fltk=$(pick_fltk)
  if [[ -z $fltk ]]; then
    echo "install-deps: Debian's package lists name neither libfltk1.4-dev nor libfltk1.3-dev (is this Debian 12 or 13?)" >&2
    exit 1
  fi
  unset 'missing[-1]'
  # shellcheck disable=SC2207
  missing+=("$fltk" $(wayland_tools "$fltk"))
fi
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get could not install ${missing[*]} (its output is above)" >&2
  exit 1
fi
