#!/usr/bin/env bash
# Installs the Debian packages that are missing for the game, and with an option for its tests,
# benchmarks or Debian package (build and checks) as well.
#
#   tools/install-deps.sh [--tests] [--bench] [--package]
set -euo pipefail

packages=(g++ cmake make pkg-config libfltk1.3-dev libjpeg-dev libfontconfig-dev fonts-dejavu-core)
for option in "$@"; do
  case "$option" in
  --tests) packages+=(libgtest-dev libxtst-dev xvfb clang libclang-rt-14-dev valgrind) ;;
  --bench) packages+=(libx11-dev xvfb) ;;
  --package) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
  *)
    echo "install-deps: unknown option '$option' (usage: tools/install-deps.sh [--tests] [--bench] [--package])" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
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
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get could not install ${missing[*]} (its output is above)" >&2
  exit 1
fi
