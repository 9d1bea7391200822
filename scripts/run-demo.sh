#!/usr/bin/env bash
# Sets up a fresh machine and runs the main job once against a demo point-of-sale database:
# an embedded Firebird file (no server), posting to a dashboard service on 127.0.0.1.
#   ./scripts/run-demo.sh        set up, sync once, leave the service running to look at
#   ./scripts/run-demo.sh stop   stop the demo's dashboard service
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PONTELO_BUILD_DIR=${PONTELO_BUILD_DIR:-$root/build}
build=$PONTELO_BUILD_DIR
demo=$root/run/demo

if [ "${1:-}" = stop ]; then
  "$root/scripts/dashboard-service.sh" stop "$demo/service"
  exit 0
fi

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build"

mkdir -p "$demo"
database=$demo/demo.fdb
if [ ! -f "$database" ]; then
  "$root/scripts/local-db.sh" create "$database"
  PONTELO_BUILD_DIR=$build "$root/scripts/local-db.sh" fill "$database" small
fi

# The program reads its settings beside the executable.
printf '[BD]\r\nPath=%s\r\n' "$database" >"$build/Banco.ini"

"$root/scripts/dashboard-service.sh" stop "$demo/service" >/dev/null 2>&1 || true
mkdir -p "$demo/service"
eval "$("$root/scripts/dashboard-service.sh" start "$demo/service")"

cat >"$build/app.ini" <<INI
[config]
email=demo@pontelo.example
ligado=N
tempo=10
api=$PONTELO_TEST_SERVICE_HTTP/app.php
api2=$PONTELO_TEST_SERVICE_HTTP/app2.php
SincVendas=1
SincNFe=1
INI

status=0
"$build/pontelo" --once || status=$?

echo
echo "Demo database:      $database"
echo "Settings:           $build/Banco.ini, $build/app.ini"
echo "Dashboard service:  $PONTELO_TEST_SERVICE_HTTP/  (stop it with: $0 stop)"
echo "Open the window:    $build/pontelo   (it lives in the tray)"
exit $status
