#!/usr/bin/env bash
# Runs one command inside a private accessibility desktop and tears the desktop down afterwards.
#
#   tests/a11y/session.sh [--orca LOG] [--switch IsEnabled|ScreenReaderEnabled|none]
#                         [--screen WxHxD | --wayland] -- COMMAND [ARG...]
#
# The desktop: an Xvfb of its own, a D-Bus session bus (dbus-run-session), the accessibility bus
# (at-spi-bus-launcher) and the desktop's accessibility switch turned on over the session bus, as a
# desktop's settings daemon does; the game's accessibility module loads only when it sees that switch.
# With --orca, speech-dispatcher (espeak-ng, its sound thrown away by ALSA's null device) and Orca
# run too, Orca writing its debug log to LOG. HOME and the XDG folders are private, so Orca starts
# with default settings and nothing of the user's is read or written.
#
# COMMAND sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, and:
#   QORVANE_A11Y_SESSION    the session's scratch folder
#   QORVANE_A11Y_ORCA_PID   Orca's process id (with --orca); end it with SIGTERM to have LOG written
#                           before reading it (tree.py's stop_orca() does this); Orca keeps its log
#                           in a buffer until it exits
#   QORVANE_A11Y_ORCA_LOG   LOG, as an absolute path
# Everything else of the environment passes through, FLTK_SCALING_FACTOR among it.
#
# The exit status is COMMAND's, or 125 when the desktop could not be set up. Every process of the
# session is ended however the command ends: where the system allows it the session runs in a PID
# namespace of its own (the kernel ends all of it when the script ends, and Orca does not see
# another user's Orca, beside which it refuses to start); elsewhere each process carries a marker in
# its environment and is ended by its id.
set -uo pipefail

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
say() { echo "a11y-session: $*" >&2; }
die() {
  say "$*"
  exit 125
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

usage() {
  sed -n '2,5p' "$self" | sed 's/^# \{0,1\}//' >&2
  exit 125
}

stage=entry
orca_log=""
switch=IsEnabled
screen=1280x1024x24
wayland=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --stage) stage=$2; shift 2 ;;
    --orca) orca_log=$2; shift 2 ;;
    --switch) switch=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --wayland) wayland=1; shift ;;
    --) shift; break ;;
    -h|--help) usage ;;
    -*) say "unknown option '$1'"; usage ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || usage
[[ $switch == IsEnabled || $switch == ScreenReaderEnabled || $switch == none ]] ||
  die "--switch takes IsEnabled, ScreenReaderEnabled or none (the command turns it on itself)"
if [[ -n $orca_log && $orca_log != /* ]]; then orca_log="$PWD/$orca_log"; fi
opts=(--switch "$switch" --screen "$screen")
[[ $wayland -eq 1 ]] && opts+=(--wayland)
[[ -n $orca_log ]] && opts+=(--orca "$orca_log")

# The processes still carrying this session's marker, this script left out.
marked() {
  local p
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [[ $p == "$$" || $p == "$BASHPID" ]] && continue
    grep -qzx "QORVANE_A11Y_SESSION=$QORVANE_A11Y_SESSION" "/proc/$p/environ" 2>/dev/null && echo "$p"
  done
}

# Ends the listed processes: TERM, then KILL for whatever is left after two seconds.
end_pids() {
  [[ $# -gt 0 ]] || return 0
  kill -TERM "$@" 2>/dev/null
  local i
  for i in $(seq 20); do
    kill -0 "$@" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$@" 2>/dev/null
  return 0
}

wait_until() { # seconds, what, command...
  local limit=$1 what=$2 start
  shift 2
  start=$(now)
  until "$@"; do
    if awk -v a="$start" -v b="$(now)" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
      say "gave up waiting for $what after ${limit}s"
      return 1
    fi
    sleep 0.05
  done
}

case $stage in
entry)
  # A PID namespace where the system lets us make one; the same script runs again inside it.
  if [[ -z ${QORVANE_A11Y_NO_PIDNS:-} ]] && unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
    exec unshare --pid --fork --mount-proc --kill-child -- bash "$self" --stage desktop "${opts[@]}" -- "$@"
  fi
  exec bash "$self" --stage desktop "${opts[@]}" -- "$@"
  ;;

desktop)
  started=$(now)
  QORVANE_A11Y_SESSION="$(mktemp -d "${TMPDIR:-/tmp}/qorvane-a11y.XXXXXX")" || die "no scratch folder"
  export QORVANE_A11Y_SESSION
  xvfb_pid=""
  bus_stage=""
  teardown() {
    trap '' INT TERM HUP
    [[ -n $bus_stage ]] && kill -TERM "$bus_stage" 2>/dev/null && wait "$bus_stage" 2>/dev/null
    # shellcheck disable=SC2046
    end_pids $(marked)
    [[ -n $xvfb_pid ]] && end_pids "$xvfb_pid"
    rm -rf "$QORVANE_A11Y_SESSION"
  }
  trap teardown EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP

  home="$QORVANE_A11Y_SESSION/home"
  mkdir -p "$home"/{.config,.local/share,.cache,run} || die "no home folder"
  chmod 700 "$home/run"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE WAYLAND_DISPLAY
  export GTK_A11Y=atk # GTK 4 programs (none of ours) would otherwise look for the bus another way

  if [[ $wayland -eq 1 ]]; then
    # --wayland: a headless sway (no X server, no XWayland) instead of Xvfb; the game is a native
    # Wayland client and reaches the accessibility bus through the session bus alone.
    unset DISPLAY
    printf '%s\n' 'xwayland disable' 'swaybg_command -' 'swaynag_command -' \
      'output HEADLESS-1 mode 1280x1024' >"$QORVANE_A11Y_SESSION/sway.conf"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
      sway -c "$QORVANE_A11Y_SESSION/sway.conf" >"$QORVANE_A11Y_SESSION/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 10 "sway" compgen -G "$XDG_RUNTIME_DIR/wayland-*" ||
      die "sway did not start: $(tail -3 "$QORVANE_A11Y_SESSION/xvfb.log")"
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*" | grep -v lock | head -1)")
    export WAYLAND_DISPLAY
    say "sway on $WAYLAND_DISPLAY in $(since "$started")s"
  else
    # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$QORVANE_A11Y_SESSION/display" \
      >"$QORVANE_A11Y_SESSION/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 10 "Xvfb" grep -q '^[0-9]' "$QORVANE_A11Y_SESSION/display" ||
      die "Xvfb did not start: $(tail -3 "$QORVANE_A11Y_SESSION/xvfb.log")"
    export DISPLAY=":$(head -1 "$QORVANE_A11Y_SESSION/display")"
    say "Xvfb on $DISPLAY in $(since "$started")s"
  fi

  dbus-run-session -- bash "$self" --stage bus "${opts[@]}" -- "$@" &
  bus_stage=$!
  wait "$bus_stage"
  status=$?
  bus_stage=""
  exit "$status"
  ;;

bus)
  started=$(now)
  launcher=""
  speechd=""
  orca_pid=""
  stop_orca() {
    # Orca writes out its buffered log only when it exits; TERM is its orderly way out.
    [[ -n $orca_pid ]] || return 0
    kill -TERM "$orca_pid" 2>/dev/null
    local i
    for i in $(seq 50); do
      kill -0 "$orca_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$orca_pid" 2>/dev/null && say "Orca did not end on TERM within 5s; its log may be cut short"
    orca_pid=""
  }
  teardown() {
    trap '' INT TERM HUP
    stop_orca
    # What the buses started is swept by the stage above, once this one has ended.
    end_pids $speechd $launcher
  }
  trap teardown EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP

  session_call() { dbus-send --session --print-reply=literal "$@" 2>/dev/null; }
  has_owner() {
    session_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      "string:$1" | grep -q true
  }

  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$QORVANE_A11Y_SESSION/at-spi.log" 2>&1 &
  launcher=$!
  wait_until 10 "the accessibility bus (org.a11y.Bus)" has_owner org.a11y.Bus ||
    die "at-spi-bus-launcher: $(tail -3 "$QORVANE_A11Y_SESSION/at-spi.log")"
  # The desktop's accessibility switch, set the way a desktop's settings daemon sets it.
  if [[ $switch != none ]]; then
    session_call --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status "string:$switch" variant:boolean:true >/dev/null ||
      die "could not set org.a11y.Status $switch"
  fi
  a11y_address=$(session_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
  [[ -n $a11y_address ]] || die "the accessibility bus has no address"
  say "accessibility bus up, $switch on, in $(since "$started")s"

  if [[ -n $orca_log ]]; then
    # speech-dispatcher reads $XDG_CONFIG_HOME/speech-dispatcher/speechd.conf when it exists.
    # espeak-ng really synthesises; ALSA's null device, which every ALSA has, swallows the sound.
    conf="$XDG_CONFIG_HOME/speech-dispatcher"
    mkdir -p "$conf"
    ln -s /etc/speech-dispatcher/modules "$conf/modules"
    cat >"$conf/speechd.conf" <<'EOF'
LogLevel 3
LogDir "default"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
EOF
    orca_started=$(now)
    speech-dispatcher --run-single --timeout 0 --log-dir "$QORVANE_A11Y_SESSION" \
      >"$QORVANE_A11Y_SESSION/speechd.out" 2>&1 &
    speechd=$!
    wait_until 30 "speech-dispatcher's socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
      die "speech-dispatcher did not start: $(tail -3 "$QORVANE_A11Y_SESSION/speechd.out")"
    say "speech-dispatcher up in $(since "$orca_started")s"

    mkdir -p "$(dirname "$orca_log")"
    # Orca ends at once when `pgrep -u UID -x orca` finds another Orca of this user, and a PID
    # namespace of our own cannot be had everywhere (not in a chroot, where sessions side by side
    # see each other's processes). Orca gets a pgrep that counts only this session's processes:
    # each session has an accessibility bus, a speech-dispatcher and an Orca of its own.
    mkdir -p "$QORVANE_A11Y_SESSION/bin"
    real_pgrep=$(command -v pgrep) || die "pgrep not found (apt-get install procps)"
    cat >"$QORVANE_A11Y_SESSION/bin/pgrep" <<PGREP
#!/bin/sh
# pgrep for this accessibility session alone: the processes carrying its marker.
for p in \$($real_pgrep "\$@"); do
  tr '\\0' '\\n' <"/proc/\$p/environ" 2>/dev/null | grep -qx "QORVANE_A11Y_SESSION=$QORVANE_A11Y_SESSION" && echo "\$p"
done
exit 0
PGREP
    chmod +x "$QORVANE_A11Y_SESSION/bin/pgrep"
    # No braille: without a BRLTTY Orca would spend its start-up and shutdown trying to reach one.
    # Orca in English, whatever the game is run in: the log checks know its English role words.
    PATH="$QORVANE_A11Y_SESSION/bin:$PATH" LANGUAGE= LC_ALL=C.UTF-8 \
      /usr/bin/python3 "$(command -v orca)" --disable braille \
      --debug-file="$orca_log" >"$QORVANE_A11Y_SESSION/orca.out" 2>&1 &
    orca_pid=$!
    # Orca is listening once the registry lists its event listeners.
    orca_listens() {
      kill -0 "$orca_pid" 2>/dev/null || return 2
      dbus-send --bus="$a11y_address" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
        grep -q '"Object:'
    }
    wait_until 30 "Orca to listen" orca_listens ||
      die "Orca did not start: $(tail -5 "$QORVANE_A11Y_SESSION/orca.out")"
    say "Orca listening in $(since "$orca_started")s (pid $orca_pid, log $orca_log)"
    export QORVANE_A11Y_ORCA_PID=$orca_pid QORVANE_A11Y_ORCA_LOG="$orca_log"
  fi

  "$@"
  status=$?
  stop_orca
  exit "$status"
  ;;

*) die "unknown stage '$stage'" ;;
esac
