# Shared by the scripts in tools/: the repository's top folder, a check for the programs a script
# needs, and configuring and building a CMake preset with a readable failure.
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"    (from a script in tools/)

# The repository's top folder, wherever the script was started from.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# need_tools PACKAGES TOOL...: stops with one line naming the missing programs and the packages
# that hold them.
need_tools() {
  local packages="$1" tool missing=()
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "${0##*/}: ${missing[*]} not found (apt-get install $packages)" >&2
    exit 1
  fi
}

# The build folder each preset in CMakePresets.json uses.
preset_dir() {
  case "$1" in
  game) echo "$top/build-game" ;;
  release) echo "$top/build" ;;
  asan) echo "$top/build-asan" ;;
  fuzz) echo "$top/build-fuzz" ;;
  bench) echo "$top/build-bench" ;;
  *) echo "unknown preset $1" >&2; return 1 ;;
  esac
}

# A build folder copied or moved along with a checkout still names the old source folder, which
# CMake refuses; such a folder is only a cache, so it is configured afresh.
forget_foreign_cache() {
  local dir="$1" home
  [[ -f $dir/CMakeCache.txt ]] || return 0
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")
  if [[ $(realpath -m "$home") != $(realpath -m "$top") ]]; then
    echo "${0##*/}: $dir was configured for $home; configuring it afresh for this folder" >&2
    rm -rf "$dir"
  fi
}

# Configures and builds a preset (optionally only some targets). The tools' own output is kept in
# a log and shown in full when a step fails, ending with one line that says which step it was.
build_preset() {
  local preset="$1" dir log
  shift
  dir=$(preset_dir "$preset")
  forget_foreign_cache "$dir"
  mkdir -p "$dir"
  log="$dir/last-build.log"
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    echo "${0##*/}: configuring the '$preset' build failed (CMake's output is above)" >&2
    return 1
  fi
  # The presets have CMake warn of a variable read before it is set: a warning is shown, not
  # left in the log.
  awk '/^CMake Warning/ { show = 1 } show { print } /^$/ { show = 0 }' "$log" >&2
  local targets=()
  [[ $# -gt 0 ]] && targets=(--target "$@")
  if ! cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "${0##*/}: building the '$preset' build failed (the compiler's output is above)" >&2
    return 1
  fi
}
