#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts the loopback services the tests talk to, runs the whole
# test suite and stops the services again (by the pids they recorded).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PONTELO_BUILD_DIR=${PONTELO_BUILD_DIR:-$root/build}
build=$PONTELO_BUILD_DIR

"$root/scripts/install-deps.sh" test
# The demo may have configured the same folder without the tests: turn everything back on.
cmake -S "$root" -B "$build" -G Ninja -DBUILD_TESTING=ON -DPONTELO_BUILD_BENCHMARKS=ON \
  -DPONTELO_WINDOWS_CROSS_TEST=ON
cmake --build "$build"

rundir=$(mktemp -d /tmp/pontelo-test.XXXXXX)
services=(firebird-server mariadb-server dashboard-service desktop-session)
started=()
cleanup() {
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    "$root/scripts/${started[i]}.sh" stop "$rundir" >&2 || true
  done
  rm -rf "$rundir"
}
trap cleanup EXIT

export PONTELO_SERVICE_TEST_PATHS=1
for service in "${services[@]}"; do
  script="$root/scripts/$service.sh"
  [ -x "$script" ] || continue
  # Each start script prints the export lines that tell the tests where its service listens.
  exports=$("$script" start "$rundir")
  started+=("$service")
  eval "$exports"
done

export PONTELO_REQUIRE_SERVICES=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600
