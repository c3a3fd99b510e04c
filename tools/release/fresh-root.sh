#!/usr/bin/env bash
# Runs a command inside a throwaway minimal Debian root (12 or 13), as a new user's brand-new machine.
#
#   tools/release/fresh-root.sh [--release bookworm|trixie] base
#       make (or check) the cached base root of that release (default bookworm), print its path
#   tools/release/fresh-root.sh [--release bookworm|trixie] run HOST-DIR COMMAND...
#       copy the base root, put HOST-DIR in it as /src, and run COMMAND there (cwd /src, clean
#       environment); what COMMAND leaves in /src/out comes back to HOST-DIR/out
#
# The base root is `debootstrap --variant=minbase RELEASE` from the Debian archive that this
# machine's own apt sources name (QORVANE_ROOT_ARCHIVE names another one); with none named, it
# stops and says so. Its apt sources are that archive's RELEASE and RELEASE-updates, and the
# security archive's RELEASE-security when this machine names one, as on a new install, and this
# machine's apt configuration (a proxy, say) is copied in. It is cached in $QORVANE_ROOT_CACHE
# (default /var/cache/qorvane/fresh-root) and made again when it is older than a week or broken.
# Each run works on its own copy, mounts /proc, /dev and /sys into it, and unmounts and removes it
# again however the run ends. In a copy man-db does not index the manual pages after each install.
# The packages apt downloads in a copy are kept beside the base root (RELEASE-debs) for the next
# copies, until the base root is made again. The exit status is COMMAND's. Needs root.
set -euo pipefail

release=bookworm
if [[ ${1:-} == --release ]]; then
  release="${2:-}"
  shift 2 || true
fi
case "$release" in
bookworm | trixie) ;;
*)
  echo "fresh-root: unknown release '$release' (bookworm or trixie)" >&2
  exit 2
  ;;
esac
cache="${QORVANE_ROOT_CACHE:-/var/cache/qorvane/fresh-root}"
base="$cache/$release"
debs="$cache/$release-debs" # the packages apt fetched in copies of the root, until it is made again
max_age_days=7
root_format="format 2: the release's own sources" # a cached root of another format is made again

# A signal ends the script through `exit`, so the exit trap (unmount, remove) always runs.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

child=""
stop_child() {
  [[ -n $child ]] || return 0
  pkill -TERM -P "$child" 2>/dev/null || true
  kill -TERM "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
}

say() { echo "fresh-root: $*" >&2; }
die() {
  say "$*"
  exit 1
}

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, chroot and mount); run it as root or through sudo"

# The first URI this machine's apt sources (one-line or deb822 form) give for a Debian suite
# matching the pattern: the archive for "bookworm", its security archive for "bookworm-security".
source_uri() {
  local suite="$1" f uri
  shopt -s nullglob
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    uri=$(awk -v s="$suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i == s) { for (j = 2; j < i; j++) if ($j ~ /^[a-z]+:\/\//) { print $j; exit } } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    uri=$(awk -v s="$suite" 'BEGIN { RS = ""; FS = "\n" }
      { found = 0; u = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Suites:/) { n = split($i, a, " "); for (k = 2; k <= n; k++) if (a[k] == s) found = 1 }
          if ($i ~ /^URIs:/) { split($i, b, " "); u = b[2] } }
        if (found && u != "") { print u; exit } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
}

host_release() { . /etc/os-release && echo "${VERSION_CODENAME:-bookworm}"; }


# Mount points below a folder, deepest first.
mounts_below() { awk -v p="$1/" 'index($2 "/", p) == 1 { print $2 }' /proc/self/mounts | sort -r; }

# Ends every process whose root is inside the folder, then unmounts everything below it.
release() {
  local dir="$1" p r m
  for p in /proc/[0-9]*; do
    r=$(readlink "$p/root" 2>/dev/null) || continue
    [[ $r == "$dir" || $r == "$dir"/* ]] && kill -KILL "${p#/proc/}" 2>/dev/null || true
  done
  for m in $(mounts_below "$dir"); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
}

# Removes a root folder, never crossing into anything still mounted there.
remove_root() {
  local dir="$1"
  [[ -e $dir ]] || return 0
  release "$dir"
  if [[ -n "$(mounts_below "$dir")" ]]; then
    say "left $dir in place: something is still mounted below it"
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

root_is_sound() {
  # A root made the way this script makes them now (the marker's second line), and working.
  grep -qx "$root_format" "$1/.qorvane-root" 2>/dev/null &&
    chroot "$1" /usr/bin/apt-get --version >/dev/null 2>&1 &&
    chroot "$1" /bin/bash -c 'dpkg --audit | grep -q . && exit 1 || exit 0' 2>/dev/null
}

make_base() {
  local age
  if [[ -d $base ]]; then
    age=$((($(date +%s) - $(stat -c %Y "$base/.qorvane-root" 2>/dev/null || echo 0)) / 86400))
    if ((age < max_age_days)) && root_is_sound "$base"; then
      return 0
    fi
    say "the cached root is $age days old or broken; making it again"
    remove_root "$base"
  fi
  # The archives come from this machine's own apt sources (or QORVANE_ROOT_ARCHIVE), never from
  # an address written in here.
  local mirror security log
  mirror="${QORVANE_ROOT_ARCHIVE:-$(source_uri "$(host_release)")}"
  [[ -n $mirror ]] || die "this machine's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/) name no Debian archive for $(host_release): add one, or name one in QORVANE_ROOT_ARCHIVE"
  security=$(source_uri "$(host_release)-security")
  [[ -n $security ]] || say "this machine's apt sources name no security archive for $(host_release); the root gets none"
  mkdir -p "$cache"
  command -v debootstrap >/dev/null || {
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends debootstrap >/dev/null ||
      die "could not install debootstrap (apt-get install debootstrap)"
  }
  new="$cache/$release.new.$$" # global: the exit trap removes it
  log="$cache/debootstrap-$release.log"
  trap 'stop_child; remove_root "$new" || true' EXIT
  say "debootstrap --variant=minbase $release from $mirror"
  # In the background, so that a signal is handled at once rather than after debootstrap ends.
  debootstrap --variant=minbase "$release" "$new" "$mirror" >"$log" 2>&1 &
  child=$!
  if ! wait "$child"; then
    tail -n 15 "$log" >&2
    die "debootstrap could not make the root from $mirror (see above; is the archive reachable?)"
  fi
  # The release's own Debian sources, as a new install has them, from the same archives; apt
  # inside the root reaches them the way this machine does.
  rm -f "$new/etc/apt/sources.list"
  mkdir -p "$new/etc/apt/sources.list.d" "$new/etc/apt/apt.conf.d"
  cat >"$new/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  [[ -z $security ]] || cat >>"$new/etc/apt/sources.list.d/debian.sources" <<SOURCES

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  # Only the settings of this machine's own (a proxy, say): a package's file of another release
  # would stop that package's installation in the root at a conffile question.
  local conf
  for conf in /etc/apt/apt.conf.d/*; do
    [[ -f $conf ]] || continue
    dpkg -S "$conf" >/dev/null 2>&1 || cp -a "$conf" "$new/etc/apt/apt.conf.d/"
  done
  chroot "$new" /usr/bin/apt-get update -qq >>"$log" 2>&1 ||
    die "apt-get update fails inside the new root (see $log)"
  printf '%s\n%s\n' "$(date -u +%FT%TZ)" "$root_format" >"$new/.qorvane-root"
  root_is_sound "$new" || die "the new root does not work (apt-get inside it fails)"
  mv "$new" "$base"
  rm -rf "$debs" # the packages kept for the old root
  child=""
  trap - EXIT
}

run_in_copy() {
  local src="$1"
  shift
  [[ -d $src ]] || die "no folder $src to put in the root"
  work=$(mktemp -d /var/tmp/qorvane-root.XXXXXX) # global: the exit trap removes it
  local root="$work/root"
  trap 'remove_root "$work"' EXIT
  cp -a --reflink=auto "$base" "$root"
  mkdir -p "$root/src"
  cp -a "$src/." "$root/src/"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  # man-db indexes every manual page again after each install that brings one: seconds of work
  # each time, which no check here reads.
  echo 'man-db man-db/auto-update boolean false' | chroot "$root" debconf-set-selections
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  # The packages apt downloaded in earlier copies are there as apt keeps them on a machine of its
  # own; what it installs, and from which archive, is the same. They are hard links, so copies of
  # one release side by side never share a file apt writes (nor its lock).
  mkdir -p "$debs" "$root/var/cache/apt/archives"
  find "$debs" -maxdepth 1 -name '*.deb' -exec ln -t "$root/var/cache/apt/archives/" {} + 2>/dev/null || true
  local status=0
  env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$root" /bin/bash -c 'cd /src && exec "$@"' fresh-root "$@" || status=$?
  # What apt downloaded this time is kept for the next copy.
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -links 1 \
    -exec ln -t "$debs/" {} + 2>/dev/null || true
  if [[ -d $root/src/out ]]; then
    mkdir -p "$src/out"
    cp -a "$root/src/out/." "$src/out/"
  fi
  return "$status"
}

case "${1:-}" in
base)
  make_base
  echo "$base"
  ;;
run)
  [[ $# -ge 3 ]] || die "usage: tools/release/fresh-root.sh [--release bookworm|trixie] run HOST-DIR COMMAND..."
  src="$2"
  shift 2
  make_base
  run_in_copy "$src" "$@"
  ;;
*)
  die "usage: tools/release/fresh-root.sh [--release bookworm|trixie] base | run HOST-DIR COMMAND..."
  ;;
esac
