#!/usr/bin/env bash
# Runs the Windows platform test program under Wine in a throwaway prefix: one wineboot for the
# prefix, the program, then the prefix's wineserver shut down by its own command.
# Usage: windows-wine-test.sh WINE_LOADER WINESERVER PROGRAM.exe [test program arguments...]
set -euo pipefail
wine=$1 wineserver=$2 program=$3
shift 3

work=$(mktemp -d /tmp/pontelo-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No mono or gecko installers, no desktop menu entries made from shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Whatever Wine writes outside the prefix stays in the throwaway folder too.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! "$wine" wineboot --init >"$work/wineboot.log" 2>&1; then
  cat "$work/wineboot.log" >&2
  exit 1
fi
"$wineserver" -w # the prefix is complete once wineboot's server has finished
"$wine" "$program" "$@"
