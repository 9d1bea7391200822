#!/usr/bin/env bash
# The point-of-sale database for the demo, the tests and the benchmarks.
#   local-db.sh create <path>
#       creates an embedded database file with db/local/schema.sql, default character set
#       WIN1252; an existing file is never overwritten.
#   local-db.sh fill <path> small|large [YYYY-MM-DD]
#       fills a freshly created database with sample data dated from that day (default: today),
#       using pontelo-gendata of the build folder named by PONTELO_BUILD_DIR (default: build/ in
#       the checkout) or by --build <dir> given before the command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PONTELO_BUILD_DIR:-$root/build}

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

if [ "${1:-}" = --build ]; then
  [ $# -ge 2 ] || usage
  build=$2
  shift 2
fi

create() {
  local path=$1
  if [ -e "$path" ]; then
    echo "local-db: $path already exists; it is left as it is" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$path")"
  local log
  log=$(mktemp)
  {
    printf "CREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;\n" "${path//\'/\'\'}"
    cat "$root/db/local/schema.sql"
  } | isql-fb -q -ch UTF8 >"$log" 2>&1 || true
  # isql-fb reports failed statements on its output but may still exit 0.
  if [ -s "$log" ] || [ ! -f "$path" ]; then
    cat "$log" >&2
    rm -f "$log" "$path"
    echo "local-db: could not create $path" >&2
    exit 1
  fi
  rm -f "$log"
  echo "local-db: created $path" >&2
}

fill() {
  local path=$1 size=$2 today=${3:-}
  case $size in small | large) ;; *) usage ;; esac
  local gendata=$build/tools/gendata/pontelo-gendata
  if [ ! -x "$gendata" ]; then
    echo "local-db: $gendata not found; build first or set PONTELO_BUILD_DIR" >&2
    exit 1
  fi
  local args=(--database "$path" --size "$size")
  [ -z "$today" ] || args+=(--today "$today")
  "$gendata" "${args[@]}"
}

case ${1:-} in
create)
  [ $# -eq 2 ] || usage
  create "$2"
  ;;
fill)
  [ $# -eq 3 ] || [ $# -eq 4 ] || usage
  fill "$2" "$3" "${4:-}"
  ;;
*) usage ;;
esac
