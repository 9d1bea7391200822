#!/usr/bin/env bash
# The local dashboard service on 127.0.0.1 over HTTP and HTTPS, for the tests and the demo.
#   dashboard-service.sh start <rundir>   make a private certificate authority and a server
#                                         certificate, start the service, print the export lines
#   dashboard-service.sh stop <rundir>    stop the service started there (by its recorded pid)
# The authority is trusted only by whoever is handed PONTELO_TEST_CA; nothing is added to the
# system's trust store. PONTELO_SERVICE_TEST_PATHS=1 starts the tests' build of the service, the
# one with the misbehaving paths (one of them an open redirect); the shipped build has none.
# PONTELO_SERVICE_REGISTRATION (aberto or aprovado) chooses how companies register.
# PONTELO_SERVICE_ARGUMENTS adds to the service's command line (e.g. --behind-proxy 127.0.0.1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PONTELO_BUILD_DIR:-$root/build}
binary=$build/service/dashboard-service
[ "${PONTELO_SERVICE_TEST_PATHS:-0}" = 1 ] && binary=$build/service/dashboard-service-test

usage() {
  echo "usage: $0 start|stop <rundir>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)/dashboard-service
pidfile=$dir/service.pid

running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

make_certificates() {
  local tls=$dir/tls
  [ -f "$tls/server.pem" ] && return 0
  mkdir -p "$tls"
  chmod 700 "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
    -subj "/CN=Pontelo test authority" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=127.0.0.1" -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
  printf '%s\n' "basicConstraints=critical,CA:FALSE" \
    "keyUsage=critical,digitalSignature,keyEncipherment" \
    "extendedKeyUsage=serverAuth" \
    "subjectAltName=IP:127.0.0.1,DNS:localhost" >"$tls/server.ext"
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" \
    -CAcreateserial -days 30 -extfile "$tls/server.ext" -out "$tls/server.pem" 2>/dev/null
}

start() {
  if running; then
    echo "dashboard service already running in $dir (pid $(cat "$pidfile"))" >&2
    exit 1
  fi
  [ -x "$binary" ] || {
    echo "dashboard service not built: $binary" >&2
    exit 1
  }
  mkdir -p "$dir/data"
  make_certificates
  rm -f "$dir/ports"
  local registration=()
  [ -n "${PONTELO_SERVICE_REGISTRATION:-}" ] && registration=(--registro "$PONTELO_SERVICE_REGISTRATION")
  local more=()
  read -r -a more <<<"${PONTELO_SERVICE_ARGUMENTS:-}"
  "$binary" --data "$dir/data" --cert "$dir/tls/server.pem" --key "$dir/tls/server.key" \
    --ports-file "$dir/ports" "${registration[@]}" "${more[@]}" </dev/null >"$dir/service.log" 2>&1 &
  echo $! >"$pidfile"
  # The ports file appears once both listeners are bound.
  for _ in $(seq 100); do
    [ -f "$dir/ports" ] && break
    if ! running; then
      echo "dashboard service failed to start; see $dir/service.log:" >&2
      cat "$dir/service.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  [ -f "$dir/ports" ] || {
    echo "dashboard service did not report its ports; see $dir/service.log" >&2
    exit 1
  }
  local http https
  http=$(sed -n 's/^http=//p' "$dir/ports")
  https=$(sed -n 's/^https=//p' "$dir/ports")
  printf 'export PONTELO_TEST_SERVICE_HTTP=%q\n' "http://127.0.0.1:$http"
  printf 'export PONTELO_TEST_SERVICE_HTTPS=%q\n' "https://127.0.0.1:$https"
  printf 'export PONTELO_TEST_CA=%q\n' "$dir/tls/ca.pem"
}

stop() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$pidfile"
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
