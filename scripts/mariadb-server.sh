#!/usr/bin/env bash
# A private MariaDB server on 127.0.0.1 standing in for the web application's database, for the
# tests, the benchmark and the demo.
#   mariadb-server.sh start <rundir>   make a data folder in <rundir> (first time only), start the
#                                      server, create the test account and the database from
#                                      db/app/schema.sql, print the export lines
#   mariadb-server.sh stop <rundir>    stop the server started there (by its recorded pid)
# The server listens on 127.0.0.1 only, on a free port chosen by binding (PONTELO_MARIADB_PORT when
# set), and on a socket inside <rundir>, so a system instance is never touched. A restart in the same <rundir> reuses the data folder, its port and its account.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 start|stop <rundir>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)/mariadb
datadir=$dir/data
socket=$dir/mariadbd.sock
pidfile=$dir/mariadbd.pid
portfile=$dir/port
passwordfile=$dir/password
user=pontelo
database=pontelo_app
admin=$(id -un)

. "$(dirname "$0")/process-alive.sh"

running() {
  [ -f "$pidfile" ] && alive "$(cat "$pidfile")"
}

choose_port() {
  if [ -f "$portfile" ]; then
    cat "$portfile"
    return
  fi
  local port=${PONTELO_MARIADB_PORT:-}
  [ -n "$port" ] || port=$("$root/scripts/free-port.sh")
  echo "$port" >"$portfile"
  echo "$port"
}

admin_sql() {
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$socket" --user="$admin" "$@"
}

start() {
  if running; then
    echo "MariaDB already running in $dir (pid $(cat "$pidfile"))" >&2
    exit 1
  fi
  mkdir -p "$dir"
  local fresh=0 as_user=()
  [ "$(id -u)" -eq 0 ] && as_user=(--user=root)
  if [ ! -d "$datadir/mysql" ]; then
    fresh=1
    mariadb-install-db --no-defaults --datadir="$datadir" "${as_user[@]}" \
      --auth-root-authentication-method=socket --auth-root-socket-user="$admin" \
      --skip-test-db --skip-name-resolve >"$dir/install.log" 2>&1 || {
      echo "mariadb-install-db failed; see $dir/install.log:" >&2
      cat "$dir/install.log" >&2
      exit 1
    }
  fi
  local port
  port=$(choose_port)
  rm -f "$socket"
  mariadbd --no-defaults --datadir="$datadir" "${as_user[@]}" \
    --bind-address=127.0.0.1 --port="$port" --socket="$socket" \
    --skip-name-resolve --log-error="$dir/error.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --innodb-buffer-pool-size=128M --max-connections=200 \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 300); do
    admin_sql -e "SELECT 1" >/dev/null 2>&1 && break
    if ! running; then
      echo "MariaDB failed to start; see $dir/error.log:" >&2
      tail -n 30 "$dir/error.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  admin_sql -e "SELECT 1" >/dev/null 2>&1 || {
    echo "MariaDB did not answer; see $dir/error.log" >&2
    exit 1
  }
  if [ "$fresh" -eq 1 ]; then
    # Letters beyond ASCII in the password: the app credentials must reach the server as UTF-8.
    (umask 077 && printf '%sçÁ' "$(head -c 18 /dev/urandom | base64 | tr -d '/+=')" >"$passwordfile")
    # Test databases are made per test under this account, so it may create any pontelo_app*.
    admin_sql <<SQL
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$(cat "$passwordfile")';
GRANT ALL PRIVILEGES ON \`${database}%\`.* TO '$user'@'127.0.0.1';
CREATE DATABASE $database CHARACTER SET utf8mb4;
SQL
    admin_sql "$database" <"$root/db/app/schema.sql"
  fi
  printf 'export PONTELO_TEST_MARIADB=%q\n' "127.0.0.1:$port"
  printf 'export PONTELO_TEST_MARIADB_USER=%q\n' "$user"
  # In quotes, not %q: under the C locale %q writes the letters beyond ASCII as escapes, which only
  # a shell reads back. The password holds no quote.
  printf "export PONTELO_TEST_MARIADB_PASSWORD='%s'\n" "$(cat "$passwordfile")"
  printf 'export PONTELO_TEST_MARIADB_DATABASE=%q\n' "$database"
}

stop() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if alive "$pid"; then
    kill -TERM "$pid"
    for _ in $(seq 600); do
      alive "$pid" || break
      sleep 0.1
    done
    if alive "$pid"; then kill -KILL "$pid"; fi
  fi
  rm -f "$pidfile"
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
