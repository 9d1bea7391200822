#!/usr/bin/env bash
# A real X11 desktop for the window tests: Xvfb on a free display, a private session bus, the
# accessibility bus and registry (AT-SPI, through which the tests read the texts the windows show),
# the openbox window manager and the trayer tray host (XEmbed), all started by hand and stopped by
# the pids recorded in <rundir>/desktop.
#   desktop-session.sh start <rundir>   start them, wait until each is up, print the export lines
#   desktop-session.sh stop <rundir>    stop what was started there
set -euo pipefail

usage() {
  echo "usage: $0 start|stop <rundir>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)/desktop

. "$(dirname "$0")/process-alive.sh"

record() { echo "$2" >"$dir/$1.pid"; }

# Waits until the command succeeds, or gives up after about ten seconds.
wait_for() {
  local tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || return 1
    sleep 0.1
  done
}

# The accessibility bus (its launcher answers for it on the session bus, where Qt programs and the
# tests' reader ask for its address) and the registry on it. Both are started here, not by a bus on
# demand, so that each has a pid of ours to stop. Their sockets stay in the run folder.
start_accessibility() {
  XDG_RUNTIME_DIR=$dir /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
    >"$dir/atspi.log" 2>&1 &
  record atspi $!
  owned() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner "string:$2" | grep -q 'boolean true'
  }
  wait_for owned "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus || {
    echo "desktop-session: the accessibility bus did not start" >&2
    exit 1
  }
  local launcher address
  launcher=$(cat "$dir/atspi.pid")
  record a11ybus $(cat "/proc/$launcher/task/$launcher/children")
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ')
  /usr/libexec/at-spi2-registryd >"$dir/registryd.log" 2>&1 &
  record registryd $!
  wait_for owned "$address" org.a11y.atspi.Registry || {
    echo "desktop-session: the accessibility registry did not start" >&2
    exit 1
  }
}

start() {
  mkdir -p "$dir"
  # Whatever fails half-way is stopped again: nothing is left running.
  trap 'stop' ERR
  trap '[ $? -eq 0 ] || stop' EXIT
  # Xvfb picks a free display itself and writes its number once it takes connections.
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 3>&3 &
  record xvfb $!
  local number=""
  read -r -t 15 number <&3 || true
  exec 3>&-
  [ -n "$number" ] || {
    echo "desktop-session: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  }
  export DISPLAY=:$number
  wait_for xprop -root || {
    echo "desktop-session: display $DISPLAY does not answer" >&2
    exit 1
  }

  # A private session bus: no other program's tray or notifications are reached.
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
  record dbus "$(echo "$bus" | sed -n 2p)"

  start_accessibility

  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  record openbox $!
  wait_for xprop -root _NET_SUPPORTING_WM_CHECK || {
    echo "desktop-session: openbox did not start" >&2
    exit 1
  }

  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true --transparent false --tint 0xdddddd >"$dir/trayer.log" 2>&1 &
  record trayer $!
  wait_for xprop -root -notype _NET_SUPPORTING_WM_CHECK
  wait_for sh -c 'xprop -root | grep -q _NET_SYSTEM_TRAY' || true
  wait_for xdotool search --class trayer || {
    echo "desktop-session: trayer did not start" >&2
    exit 1
  }

  echo "desktop-session: display $DISPLAY" >&2
  printf 'export DISPLAY=%q\n' "$DISPLAY"
  printf 'export DBUS_SESSION_BUS_ADDRESS=%q\n' "$DBUS_SESSION_BUS_ADDRESS"
  printf 'export PONTELO_TEST_DESKTOP=1\n'
}

stop_pid() {
  local pid=$1 tries=0
  alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  while alive "$pid" && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
}

stop() {
  for name in trayer openbox registryd atspi a11ybus dbus xvfb; do
    [ -f "$dir/$name.pid" ] || continue
    stop_pid "$(cat "$dir/$name.pid")"
    rm -f "$dir/$name.pid"
  done
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
