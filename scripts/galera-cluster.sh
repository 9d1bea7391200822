#!/usr/bin/env bash
# Three MariaDB nodes of one Galera cluster on 127.0.0.1, for the tests and the benchmark: the
# store shared by several service processes, on more than one server.
#   galera-cluster.sh start <rundir>   make the nodes' folders (first time only), start every node
#                                      that is not running (the first one found with the cluster's
#                                      last state bootstraps it when none runs; the others join
#                                      it by state transfer), wait until the cluster has three
#                                      synced members, print the export lines
#   galera-cluster.sh stop <rundir>    stop the nodes started there (by their recorded pids),
#                                      the first last, so that it may bootstrap the next start
# Each node has its own data folder, socket, small buffer pool and free loopback ports for its SQL,
# its group communication, its incremental and its full state transfer (rsync). The nodes run as
# `mysql` when this runs as root: rsync's daemon would otherwise drop to "nobody" and fail to write
# a joiner's folder. Each node reads only its own option file (--defaults-file comes first), so
# /etc/mysql is never read. A node killed (SIGKILL) may be started again with `start`: it rejoins.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 start|stop <rundir>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)/galera
nodes=(1 2 3)
portfile=$dir/ports
passwordfile=$dir/password
user=pontelo
provider=/usr/lib/galera/libgalera_smm.so
admin=$(id -un)
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--user=mysql)

. "$(dirname "$0")/process-alive.sh"
pidfile() { echo "$dir/node$1.pid"; }
running() { [ -f "$(pidfile "$1")" ] && alive "$(cat "$(pidfile "$1")")"; }
node_dir() { echo "$dir/node$1"; }
socket() { echo "$(node_dir "$1")/mariadbd.sock"; }
# The node's port of a kind: sql, galera, ist or sst.
port() {
  local kinds=(sql galera ist sst) i
  for i in 0 1 2 3; do
    if [ "${kinds[i]}" = "$2" ]; then sed -n "$1p" "$portfile" | cut -d' ' -f$((i + 1)); fi
  done
}

admin_sql() {
  local node=$1
  shift
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$(socket "$node")" \
    --user="$admin" --batch --skip-column-names "$@"
}
status() { admin_sql "$1" -e "SHOW GLOBAL STATUS LIKE '$2'" 2>/dev/null | cut -f2; }

# Twelve distinct free ports, four a node.
choose_ports() {
  [ -f "$portfile" ] && return
  local chosen=() port
  while [ ${#chosen[@]} -lt 12 ]; do
    port=$("$root/scripts/free-port.sh")
    [[ " ${chosen[*]} " == *" $port "* ]] || chosen+=("$port")
  done
  printf '%s %s %s %s\n' "${chosen[@]}" >"$portfile"
}

# Each node's folder must be reachable by `mysql`: a test's private temporary folder under /tmp is
# opened to it for passing through (not for listing); a folder elsewhere is left as it is.
reachable_by_mysql() {
  [ ${#as_user[@]} -eq 0 ] && return
  local path=$dir
  while [ "$path" != / ]; do
    if ! runuser -u mysql -- test -x "$path"; then
      case $path in
      /tmp/*) chmod o+x "$path" ;;
      *)
        echo "the user mysql cannot reach $path: start the cluster in a folder under /tmp" >&2
        exit 1
        ;;
      esac
    fi
    path=$(dirname "$path")
  done
}

write_options() {
  local n=$1 members=() m
  for m in "${nodes[@]}"; do members+=("127.0.0.1:$(port "$m" galera)"); done
  local IFS=,
  cat >"$(node_dir "$n")/my.cnf" <<CNF
[mariadbd]
datadir=$(node_dir "$n")/data
socket=$(socket "$n")
port=$(port "$n" sql)
bind-address=127.0.0.1
skip-name-resolve
log-error=$(node_dir "$n")/error.log
pid-file=$(node_dir "$n")/mariadbd.pid
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
innodb-buffer-pool-size=64M
max-connections=300
binlog-format=ROW
default-storage-engine=InnoDB
innodb-autoinc-lock-mode=2
wsrep-on=ON
wsrep-provider=$provider
wsrep-cluster-name=pontelo
wsrep-cluster-address=gcomm://${members[*]}
wsrep-node-name=node$n
wsrep-node-address=127.0.0.1:$(port "$n" galera)
wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(port "$n" galera);ist.recv_addr=127.0.0.1:$(port "$n" ist);gcache.size=64M;evs.keepalive_period=PT0.5S;evs.inactive_check_period=PT0.5S;evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S;evs.install_timeout=PT4S"
wsrep-sst-method=rsync
wsrep-sst-receive-address=127.0.0.1:$(port "$n" sst)
wsrep-mode=REQUIRED_PRIMARY_KEY
CNF
}

prepare() {
  [ -r "$provider" ] || {
    echo "galera-4 is not installed ($provider is missing): apt-get install galera-4 rsync" >&2
    exit 1
  }
  mkdir -p "$dir"
  reachable_by_mysql
  choose_ports
  local n
  for n in "${nodes[@]}"; do
    mkdir -p "$(node_dir "$n")/data"
    write_options "$n"
  done
  if [ ! -d "$(node_dir 1)/data/mysql" ]; then
    mariadb-install-db --defaults-file="$(node_dir 1)/my.cnf" "${as_user[@]}" --wsrep-on=OFF \
      --auth-root-authentication-method=socket --auth-root-socket-user="$admin" \
      --skip-test-db --skip-name-resolve >"$dir/install.log" 2>&1 || {
      echo "mariadb-install-db failed; see $dir/install.log:" >&2
      cat "$dir/install.log" >&2
      exit 1
    }
  fi
  [ ${#as_user[@]} -eq 0 ] || chown -R mysql:mysql "$(node_dir 1)" "$(node_dir 2)" "$(node_dir 3)"
}

# The node that left the cluster last (its state file says it may bootstrap); the first node when
# none says so (every node was killed), whose state is then taken as the cluster's.
bootstrapper() {
  local n state
  for n in "${nodes[@]}"; do
    state=$(node_dir "$n")/data/grastate.dat
    if [ -f "$state" ] && grep -q '^safe_to_bootstrap: 1' "$state"; then
      echo "$n"
      return
    fi
  done
  state=$(node_dir 1)/data/grastate.dat
  [ -f "$state" ] && sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$state"
  echo 1
}

# Starts the node and waits until it is a synced member of the primary component.
start_node() {
  local n=$1
  shift
  rm -f "$(socket "$n")"
  mariadbd --defaults-file="$(node_dir "$n")/my.cnf" "${as_user[@]}" "$@" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$(pidfile "$n")"
  for _ in $(seq 1200); do
    [ "$(status "$n" wsrep_local_state)" = 4 ] && [ "$(status "$n" wsrep_ready)" = ON ] && return
    if ! running "$n"; then
      echo "Galera node $n failed to start; see $(node_dir "$n")/error.log:" >&2
      tail -n 30 "$(node_dir "$n")/error.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "Galera node $n did not reach Synced in 120 s; see $(node_dir "$n")/error.log" >&2
  exit 1
}

start() {
  prepare
  local n any=0
  for n in "${nodes[@]}"; do running "$n" && any=1; done
  if [ "$any" -eq 0 ]; then
    n=$(bootstrapper)
    start_node "$n" --wsrep-new-cluster
  fi
  # One joiner at a time: a donor serves one full transfer at once.
  for n in "${nodes[@]}"; do running "$n" || start_node "$n"; done
  local first
  for first in "${nodes[@]}"; do running "$first" && break; done
  for _ in $(seq 300); do
    [ "$(status "$first" wsrep_cluster_size)" = 3 ] && break
    sleep 0.1
  done
  [ "$(status "$first" wsrep_cluster_size)" = 3 ] || {
    echo "the cluster has $(status "$first" wsrep_cluster_size) members, not 3" >&2
    exit 1
  }
  if [ ! -f "$passwordfile" ]; then
    # Letters beyond ASCII, as for the single server: the credentials reach the nodes as UTF-8.
    (umask 077 && printf '%sçÁ' "$(head -c 18 /dev/urandom | base64 | tr -d '/+=')" >"$passwordfile.new")
    # The account and its grants replicate to every node. Test databases are made per test.
    admin_sql "$first" <<SQL
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$(cat "$passwordfile.new")';
GRANT ALL PRIVILEGES ON \`pontelo_app%\`.* TO '$user'@'127.0.0.1';
SQL
    mv "$passwordfile.new" "$passwordfile"
  fi
  local servers=()
  for n in "${nodes[@]}"; do servers+=("127.0.0.1:$(port "$n" sql)"); done
  local IFS=,
  printf 'export PONTELO_TEST_GALERA=%q\n' "${servers[*]}"
  printf 'export PONTELO_TEST_GALERA_USER=%q\n' "$user"
  printf 'export PONTELO_TEST_GALERA_PASSWORD=%q\n' "$(cat "$passwordfile")"
  printf 'export PONTELO_TEST_GALERA_DIR=%q\n' "$(dirname "$dir")"
}

stop_node() {
  local file pid
  file=$(pidfile "$1")
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  if alive "$pid"; then
    kill -TERM "$pid"
    for _ in $(seq 600); do
      alive "$pid" || break
      sleep 0.1
    done
    if alive "$pid"; then kill -KILL "$pid"; fi
  fi
  rm -f "$file"
}

stop() {
  local i
  for ((i = ${#nodes[@]} - 1; i >= 0; i--)); do stop_node "${nodes[i]}"; done
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
