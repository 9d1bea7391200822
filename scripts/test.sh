#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts the loopback services the tests talk to, runs the whole
# test suite and stops the services again (by the pids they recorded).
#   test.sh              the suite, in build/
#   test.sh --sanitize   the suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in
#                        build-sanitize/, the dashboard service it starts included; the desktop
#                        and browser tests and the package test are left out
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=0
case ${1:-} in
--sanitize) sanitize=1 ;;
"") ;;
*)
  sed -n '4,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
  ;;
esac

"$root/scripts/install-deps.sh" test
services=(firebird-server mariadb-server galera-cluster dashboard-service desktop-session)
excluded=()
repeat=()
if [ "$sanitize" -eq 1 ]; then
  export PONTELO_BUILD_DIR=${PONTELO_SANITIZE_BUILD_DIR:-$root/build-sanitize}
  build=$PONTELO_BUILD_DIR
  cmake -S "$root" -B "$build" -G Ninja -DPONTELO_SANITIZE=ON -DBUILD_TESTING=ON \
    -DPONTELO_BUILD_BENCHMARKS=OFF -DPONTELO_WINDOWS_CROSS_TEST=OFF
  services=(firebird-server mariadb-server galera-cluster dashboard-service)
  # The cases that measure the service's peak memory would measure the sanitizer's shadow memory
  # and quarantine instead; the plain run keeps them.
  excluded=(-E '^(Desktop|PanelBrowser)[.]|^package_(test|live_system)$|^ServiceLoad[.](ParallelPageLoadsStayWithinASmallMultipleOfTheBody|ALargeBodyFloodFromOneClientStaysWithinTheBodyBudget|ASlowHeaderFloodFromOneClientHoldsNeitherPostsNorMemory|ManyFieldBodiesCostNoMoreThanTheFieldsTheirRouteReads)$')
  supp=$root/tests/sanitizers
  # Every instrumented process writes its reports here: the tests, the programs and services they
  # start, and the test listing the build runs. Any report fails the run.
  # The instrumented build runs several times slower, and some cases hold a bound in seconds: a
  # case that fails its own check runs again, up to three times. A sanitizer report from any
  # attempt still fails the run.
  repeat=(--repeat until-pass:3)
  reports=$build/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:log_path=$reports/address
  # use_tls=0: in processes that load the embedded Firebird engine, the leak check's reading of
  # dynamic thread-local storage now and then meets an entry that is garbage and crashes. Without
  # it, memory held only from thread-local storage looks leaked: leaks.supp names those owners.
  export LSAN_OPTIONS=suppressions=$supp/leaks.supp:print_suppressions=0:use_tls=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/undefined.supp:log_path=$reports/undefined
else
  export PONTELO_BUILD_DIR=${PONTELO_BUILD_DIR:-$root/build}
  build=$PONTELO_BUILD_DIR
  # The demo may have configured the same folder without the tests: turn everything back on.
  cmake -S "$root" -B "$build" -G Ninja -DBUILD_TESTING=ON -DPONTELO_BUILD_BENCHMARKS=ON \
    -DPONTELO_WINDOWS_CROSS_TEST=ON
fi
cmake --build "$build"

rundir=$(mktemp -d /tmp/pontelo-test.XXXXXX)
started=()
cleanup() {
  local status=$?
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    "$root/scripts/${started[i]}.sh" stop "$rundir" >&2 || true
  done
  rm -rf "$rundir"
  # Read once the services have stopped: a leak is reported at exit.
  if [ "$sanitize" -eq 1 ] && [ -n "$(ls -A "$reports")" ]; then
    echo "sanitizer reports (in $reports):" >&2
    cat "$reports"/* >&2
    status=1
  fi
  exit "$status"
}
trap cleanup EXIT

export PONTELO_SERVICE_TEST_PATHS=1
for service in "${services[@]}"; do
  script="$root/scripts/$service.sh"
  [ -x "$script" ] || continue
  # Each start script prints the export lines that tell the tests where its service listens.
  # The suite's shared dashboard service takes every test's registrations from this one address.
  more=
  [ "$service" = dashboard-service ] && more="--cadastros-por-endereco 100000 --cadastros-por-hora 100000"
  exports=$(PONTELO_SERVICE_ARGUMENTS=$more "$script" start "$rundir")
  started+=("$service")
  eval "$exports"
done

export PONTELO_REQUIRE_SERVICES=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 "${excluded[@]}" "${repeat[@]}"
