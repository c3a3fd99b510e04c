#!/usr/bin/env bash
# Runs a command inside a throwaway minimal Debian 12 root, as a new user's brand-new machine.
#
#   tools/fresh-root.sh base                     make (or check) the cached base root, print its path
#   tools/fresh-root.sh run HOST-DIR COMMAND...  copy the base root, put HOST-DIR in it as /src, and
#                                                run COMMAND there (cwd /src, clean environment)
#
# The base root is `debootstrap --variant=minbase bookworm` from the archive that this machine's
# own apt sources name, with this machine's apt sources and configuration copied in so that apt
# inside it reaches the same archive. It is cached in $QORVANE_ROOT_CACHE (default
# /var/cache/qorvane/fresh-root) and made again when it is older than a week or broken. Each run
# works on its own copy, mounts /proc, /dev and /sys into it, and unmounts and removes it again
# however the run ends. The exit status is COMMAND's. Needs root.
set -euo pipefail

cache="${QORVANE_ROOT_CACHE:-/var/cache/qorvane/fresh-root}"
base="$cache/bookworm"
max_age_days=7

say() { echo "fresh-root: $*" >&2; }
die() {
  say "$*"
  exit 1
}

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, chroot and mount); run it as root or through sudo"

# The first Debian archive named by this machine's apt sources (one-line or deb822 form).
archive() {
  local f uri
  shopt -s nullglob
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    uri=$(awk '$1 == "deb" && / bookworm( |$)/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    uri=$(awk 'BEGIN { RS = ""; FS = "\n" }
      /(^|\n)Suites:[^\n]* bookworm( |\n|$)/ || /(^|\n)Suites: *bookworm( |\n|$)/ {
        for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { split($i, a, " "); print a[2]; exit } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  echo "http://deb.debian.org/debian"
}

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
  [[ -f "$1/.qorvane-root" ]] && chroot "$1" /usr/bin/apt-get --version >/dev/null 2>&1 &&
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
  mkdir -p "$cache"
  command -v debootstrap >/dev/null || {
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null ||
      die "could not install debootstrap (apt-get install debootstrap)"
  }
  local mirror log
  new="$cache/bookworm.new.$$" # global: the exit trap removes it
  mirror=$(archive)
  log="$cache/debootstrap.log"
  trap 'remove_root "$new" || true' EXIT
  say "debootstrap --variant=minbase bookworm from $mirror"
  if ! debootstrap --variant=minbase bookworm "$new" "$mirror" >"$log" 2>&1; then
    tail -n 15 "$log" >&2
    die "debootstrap could not make the root from $mirror (see above; is the archive reachable?)"
  fi
  # apt inside the root reaches the archive the way this machine does.
  rm -f "$new/etc/apt/sources.list"
  cp -a /etc/apt/sources.list "$new/etc/apt/" 2>/dev/null || true
  mkdir -p "$new/etc/apt/sources.list.d" "$new/etc/apt/apt.conf.d"
  cp -a /etc/apt/sources.list.d/. "$new/etc/apt/sources.list.d/"
  cp -a /etc/apt/apt.conf.d/. "$new/etc/apt/apt.conf.d/"
  [[ -d /etc/apt/trusted.gpg.d ]] && cp -a /etc/apt/trusted.gpg.d/. "$new/etc/apt/trusted.gpg.d/"
  # Keyrings the copied sources name, when the root lacks them.
  local key
  for key in $(grep -rhoE '/usr/share/keyrings/[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d 2>/dev/null | sort -u); do
    [[ -f $key && ! -f $new$key ]] && install -D -m 644 "$key" "$new$key"
  done
  date -u +%FT%TZ >"$new/.qorvane-root"
  root_is_sound "$new" || die "the new root does not work (apt-get inside it fails)"
  mv "$new" "$base"
  trap - EXIT
}

run_in_copy() {
  local src="$1"
  shift
  [[ -d $src ]] || die "no folder $src to put in the root"
  work=$(mktemp -d /var/tmp/qorvane-root.XXXXXX) # global: the exit trap removes it
  local root="$work/root"
  trap 'remove_root "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  cp -a --reflink=auto "$base" "$root"
  mkdir -p "$root/src"
  cp -a "$src/." "$root/src/"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  local status=0
  env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$root" /bin/bash -c 'cd /src && exec "$@"' fresh-root "$@" || status=$?
  return "$status"
}

case "${1:-}" in
base)
  make_base
  echo "$base"
  ;;
run)
  [[ $# -ge 3 ]] || die "usage: tools/fresh-root.sh run HOST-DIR COMMAND..."
  src="$2"
  shift 2
  make_base
  run_in_copy "$src" "$@"
  ;;
*)
  die "usage: tools/fresh-root.sh base | run HOST-DIR COMMAND..."
  ;;
esac
