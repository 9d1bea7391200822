#!/usr/bin/env bash
# A Firebird 3 server on 127.0.0.1 for the tests, run by hand from the Debian packages with a
# configuration and security database of its own in <rundir>/firebird (system files untouched).
#   firebird-server.sh start <rundir>   start it, wait until it takes connections, and print the
#                                       export line that tells the tests where it listens
#   firebird-server.sh stop <rundir>    stop the server whose pid <rundir>/firebird.pid holds
# SYSDBA's password is FirebirdPassword of pontelo-defaults.ini, the default of Banco.ini. When
# started as root the server runs as the Debian "firebird" account: database files it opens must be
# readable and writable by that account. It listens on a free port chosen by binding, or on
# PONTELO_FIREBIRD_PORT when that is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=127.0.0.1
port=${PONTELO_FIREBIRD_PORT:-}
server_bin=/usr/sbin/firebird
fb_lib=$(echo /usr/lib/*/firebird/3.0)

usage() {
  echo "usage: $0 start|stop <rundir>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
rundir=$2
pidfile=$rundir/firebird.pid
home=$rundir/firebird

. "$(dirname "$0")/process-alive.sh"

# Guards against a recorded pid that the system has since given to another program.
is_server() {
  alive "$1" && [ "$(tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | head -n1)" = "$server_bin" ]
}

# FirebirdPassword from the [defaults] section; keys compare without case, as in any INI file.
read_password() {
  local file=$root/pontelo-defaults.ini
  [ -r "$file" ] || {
    echo "firebird-server: $file not found" >&2
    exit 1
  }
  awk '
    { sub(/\r$/, "") }
    /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\[\]]/, "", section); next }
    section == "defaults" {
      eq = index($0, "=")
      if (eq == 0) next
      key = tolower(substr($0, 1, eq - 1)); gsub(/^[ \t]+|[ \t]+$/, "", key)
      if (key == "firebirdpassword") {
        value = substr($0, eq + 1); gsub(/^[ \t]+|[ \t]+$/, "", value); print value; exit
      }
    }' "$file"
}

port_taken() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

start() {
  mkdir -p "$rundir"
  if [ -f "$pidfile" ] && is_server "$(cat "$pidfile")"; then
    echo "firebird-server: already running from $rundir (pid $(cat "$pidfile"))" >&2
    exit 1
  fi
  rm -f "$pidfile"
  # A port asked for may be taken; one chosen by binding is free.
  if [ -z "$port" ]; then
    port=$("$root/scripts/free-port.sh")
  elif port_taken; then
    echo "firebird-server: something already listens on $host:$port" >&2
    exit 1
  fi
  local password
  password=$(read_password)
  [ -n "$password" ] || {
    echo "firebird-server: no FirebirdPassword in pontelo-defaults.ini" >&2
    exit 1
  }

  # A fresh home on every start: configuration, lock files and the security database.
  rm -rf "$home"
  mkdir -p "$home/lock"
  cat >"$home/firebird.conf" <<CONF
RemoteBindAddress = $host
RemoteServicePort = $port
ServerMode = Super
SecurityDatabase = $home/security3.fdb
AuthServer = Srp
UserManager = Srp
UdfAccess = None
CONF
  : >"$home/databases.conf"
  # The character sets' module is loaded from the root folder's intl/; a link that leads outside
  # it is refused, so it is copied.
  mkdir "$home/intl"
  cp "$fb_lib/intl/libfbintl.so" "$home/intl/"

  export FIREBIRD=$home FIREBIRD_LOCK=$home/lock FIREBIRD_MSG=$fb_lib
  local quoted=${password//\'/\'\'}
  if ! isql-fb -q >"$home/security.log" 2>&1 <<SQL; then
CREATE DATABASE '$home/security3.fdb' USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD '$quoted' USING PLUGIN Srp;
COMMIT;
SQL
    cat "$home/security.log" >&2
    exit 1
  fi
  if [ -s "$home/security.log" ]; then
    cat "$home/security.log" >&2
    exit 1
  fi

  local run_as=()
  if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
    chown -R firebird:firebird "$home"
    # The server's account must reach its home inside the run folder.
    chmod a+x "$rundir"
    run_as=(setpriv --reuid=firebird --regid=firebird --init-groups --)
  fi
  setsid "${run_as[@]}" "$server_bin" </dev/null >"$home/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$pidfile"

  # Ready once the service manager answers with SYSDBA's password.
  local tries=0
  until ISC_USER=SYSDBA ISC_PASSWORD=$password \
    fbsvcmgr "$host/$port:service_mgr" -info_server_version >/dev/null 2>&1; do
    tries=$((tries + 1))
    if ! alive "$pid" || [ $tries -ge 300 ]; then
      echo "firebird-server: the server did not come up" >&2
      cat "$home/server.log" >&2
      stop_pid "$pid"
      rm -f "$pidfile"
      exit 1
    fi
    sleep 0.1
  done
  echo "firebird-server: pid $pid on $host:$port" >&2
  echo "export PONTELO_TEST_FIREBIRD=$host:$port"
}

# Firebird 3 sometimes loses SIGTERM (its shutdown thread may not be waiting yet), so a server that
# is still there after a few seconds is killed.
stop_pid() {
  local pid=$1 tries=0
  kill -TERM "$pid" 2>/dev/null || true
  while alive "$pid" && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if alive "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    while alive "$pid"; do sleep 0.1; done
  fi
}

stop() {
  if [ ! -f "$pidfile" ]; then
    echo "firebird-server: no server recorded in $rundir" >&2
    return 0
  fi
  local pid
  pid=$(cat "$pidfile")
  if is_server "$pid"; then
    stop_pid "$pid"
  else
    echo "firebird-server: pid $pid is no longer the server" >&2
  fi
  rm -f "$pidfile"
  rm -rf "$home"
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
