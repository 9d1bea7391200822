#!/usr/bin/env bash
# Both Debian packages on a fresh Debian 12, as a user installs them: a minbase system made by
# debootstrap and booted with systemd-nspawn, the packages installed, upgraded, removed and purged
# with apt inside it (their dependencies from Debian's mirror), the maintainer scripts run for real
# under a live systemd.
#   live_system.sh BUILD_DIR SOURCE_DIR [CPACK]
# Exits 77 (skipped) with the reason when this machine cannot run it: neither root nor sudo without
# a password, or no mirror.
# Only the bootstrap tarball is kept, in ${XDG_CACHE_HOME:-~/.cache}/pontelo/; the system made from
# it is stopped by the pid it was started with and removed, whatever the outcome.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
cpack=${3:-cpack}
mirror=${PONTELO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
# What the bootstrap adds to minbase: a service manager to boot. Everything the packages need
# comes from the mirror when they are installed.
include=systemd,systemd-sysv,dbus
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pontelo
tarball=$cache/$suite-minbase-$(printf %s "$include" | md5sum | cut -c1-8).tgz
email=dono@loja-pacote.example
password=loja-pacote-2026!
key=5e1a0c7d9b3f4e2a8c6d0b1f3e5a7c9d2b4f6a8e0c2d4b6f8a0e2c4d6b8f0a1c
port=8080 # the configuration file's, on the container's own loopback

skip() {
  echo "skipped: $*"
  exit 77
}
step() { echo "== $(date +%T) $*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  # Through sudo when it asks for no password, the cache staying the caller's.
  sudo -n true 2>/dev/null ||
    skip "making and booting a Debian system (debootstrap, systemd-nspawn) needs root, or sudo without a password"
  exec sudo -n env XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" \
    PONTELO_DEBIAN_MIRROR="$mirror" "$0" "$@"
fi
for tool in debootstrap systemd-nspawn nsenter curl dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh test"
done
curl -sfI -m 20 "$mirror/dists/$suite/Release" >/dev/null ||
  skip "Debian's mirror $mirror cannot be reached: the packages' dependencies come from it"

work=$(mktemp -d "${TMPDIR:-/tmp}/pontelo-live.XXXXXX")
root=$work/root
nspawn=
leader=
watchdog=

# The container's processes end with its process 1 (the leader), which outlives a killed nspawn:
# nspawn is asked first (it powers the system off), then both are killed.
stop_system() {
  [ -z "$watchdog" ] || kill -KILL "$watchdog" 2>/dev/null || true
  [ -n "$nspawn" ] || return 0
  [ -n "$leader" ] || leader=$(ps -o pid= --ppid "$nspawn" | tr -d ' ' | head -n 1 || true)
  kill -TERM "$nspawn" 2>/dev/null || true
  for _ in $(seq 150); do
    kill -0 "$nspawn" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$nspawn" 2>/dev/null; then
    echo "the container did not power off in 30 s: killed" >&2
    kill -KILL "$nspawn" 2>/dev/null || true
  fi
  if [ -n "$leader" ] && [ "$(cat "/proc/$leader/comm" 2>/dev/null)" = systemd ]; then
    kill -KILL "$leader" 2>/dev/null || true
  fi
  wait "$nspawn" 2>/dev/null || true
  nspawn=
}
cleanup() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "$leader" ]; then
    echo "--- the service's journal:" >&2
    nsenter -t "$leader" -a journalctl -b --no-pager -u pontelo-painel 2>/dev/null | tail -n 40 >&2 || true
  fi
  stop_system
  # nspawn unmounts what it mounted; anything still mounted below would survive rm.
  grep -o " $work/[^ ]*" /proc/self/mounts | sort -r | xargs -r -n1 umount -l 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Inside the booted system: its files, processes and loopback.
inside() { nsenter -t "$leader" -a -- "$@"; }
# Its files and processes with this machine's network, for apt to reach the mirror.
inside_online() { nsenter -t "$leader" -m -u -i -p -- "$@"; }
# This machine's curl on the system's own loopback.
on_its_loopback() { nsenter -t "$leader" -n -- curl -s -m 20 "$@"; }
apt_inside() {
  inside_online env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Dpkg::Use-Pty=0 "$@" \
    >>"$work/apt.log" 2>&1 || {
    tail -n 40 "$work/apt.log" >&2
    fail "apt-get $*: see the lines above"
  }
}

step "packages of this tree, and the same at a lower version for the upgrade"
(cd "$build" && "$cpack" -G DEB -B "$work/new" >"$work/cpack.log" 2>&1 &&
  "$cpack" -G DEB -B "$work/old" -D CPACK_PACKAGE_VERSION="$(dpkg-deb -f "$work"/new/pontelo_*.deb Version)~anterior" \
    >>"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack did not make the packages"
}

step "a $suite minbase system"
if [ ! -f "$tarball" ]; then
  mkdir -p "$cache"
  debootstrap --variant=minbase --include="$include" --make-tarball="$work/bootstrap.tgz" \
    "$suite" "$work/bootstrap" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap could not fetch $suite from $mirror"
  }
  # Run through sudo, the cache is left to its owner.
  [ -z "${SUDO_UID:-}" ] || chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$cache" "$work/bootstrap.tgz"
  mv "$work/bootstrap.tgz" "$tarball"
fi
debootstrap --variant=minbase --include="$include" --unpack-tarball="$tarball" "$suite" "$root" \
  "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -n 20 "$work/debootstrap.log" >&2
  fail "debootstrap could not unpack $tarball (remove it to fetch it again)"
}
mkdir -p "$root/root/pacotes"
cp -r "$work/new" "$work/old" "$root/root/pacotes/"
echo pontelo-pacote >"$root/etc/hostname"

step "booted with systemd"
systemd-nspawn --keep-unit --register=no -b -D "$root" --private-network --console=pipe \
  </dev/null >"$work/boot.log" 2>&1 &
nspawn=$!
for _ in $(seq 300); do
  leader=$(ps -o pid= --ppid "$nspawn" | tr -d ' ' | head -n 1 || true)
  [ -n "$leader" ] && [ "$(cat "/proc/$leader/comm" 2>/dev/null)" = systemd ] && break
  leader=
  kill -0 "$nspawn" 2>/dev/null || break
  sleep 0.1
done
[ -n "$leader" ] || {
  cat "$work/boot.log" >&2
  fail "systemd-nspawn did not boot the system"
}
# Should this script be killed outright (no trap runs), the system goes with it.
# shellcheck disable=SC2016 # the watchdog's own arguments
setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; kill -KILL "$2"' watchdog $$ \
  "$leader" </dev/null >/dev/null 2>&1 &
watchdog=$!
disown "$watchdog" # its end is no news
state=$(inside timeout 120 systemctl is-system-running --wait || true)
case $state in
running | degraded) ;;
*) fail "the system did not finish booting: $state" ;;
esac
# Every file of the system before the packages, to find what the purge leaves.
inside find / -xdev | LC_ALL=C sort >"$work/before.list"

pontelo_files() { inside find / -xdev -path '*pontelo*' | LC_ALL=C sort; }
healthy() {
  for _ in $(seq 100); do
    [ "$(on_its_loopback -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/saude")" = 200 ] &&
      return 0
    sleep 0.2
  done
  fail "/saude does not answer 200 on 127.0.0.1:$port"
}
expect_active() {
  [ "$(inside systemctl is-active pontelo-painel || true)" = active ] ||
    fail "pontelo-painel.service is not active after $1"
}
# Posts the form to the service; prints its answer's body.
post() {
  local path=$1
  shift
  local fields=()
  for field in "$@"; do fields+=(--data-urlencode "$field"); done
  on_its_loopback -H "Authorization: Bearer $key" "${fields[@]}" "http://127.0.0.1:$port$path"
}
# Logs in; prints the status, and leaves the session in the cookie jar.
log_in() {
  on_its_loopback -o /dev/null -w '%{http_code}' -c "$work/cookies" \
    --data-urlencode "email=$email" --data-urlencode "senha=$1" "http://127.0.0.1:$port/entrar"
}
company_page() { on_its_loopback -b "$work/cookies" "http://127.0.0.1:$port/"; }

# The package files of one version, as the system sees them.
packages() { (cd "$work/$1" && printf "/root/pacotes/$1/%s\n" *.deb); }

step "installed with apt, the earlier version"
apt_inside update
mapfile -t debs < <(packages old)
apt_inside install "${debs[@]}"
expect_active "the install"
healthy
account=$(inside getent passwd pontelo-painel) || fail "the install made no pontelo-painel user"

step "approval mode, a shop added by the operator, its registration and a document"
inside sed -i 's/^# registro = aprovado$/registro = aprovado/' /etc/pontelo-painel/painel.conf
inside systemctl restart pontelo-painel
healthy
journal=$(inside journalctl -b --no-pager -o cat -u pontelo-painel)
for said in "registro aprovado" "pasta de dados /var/lib/pontelo-painel" \
  "dados em sqlite:/var/lib/pontelo-painel" "http://127.0.0.1:$port/"; do
  grep -qxF "$said" <<<"$journal" || fail "the journal does not say \"$said\": $journal"
done
added=$(inside dashboard-service empresa adicionar "$email" --config /etc/pontelo-painel/painel.conf)
code=$(sed -n 's/^Código de acesso: //p' <<<"$added")
[ -n "$code" ] || fail "the operator's command printed no claim code: $added"
# The till pairs with the claim code as its panel password.
[ "$(post /app2.php CNPJ=12.345.678/0001-90 "razao_social=Loja do Pacote Ltda" \
  "fantasia=Loja do Pacote" proprietario=Ana "email=$email" "pass=$code")" = 1 ] ||
  fail "the approved shop's registration was refused"
[ "$(post /app.php "email=$email" "json@$source_dir/tests/document/fixtures/small_both.txt")" = 1 ] ||
  fail "the shop's document was refused"
[ "$(log_in "$code")" = 303 ] || fail "the claim code did not open the first login"
company_page | grep -q 'for="nova"' || fail "the first login did not ask for a password"
[ "$(on_its_loopback -o /dev/null -w '%{http_code}' -b "$work/cookies" --data-urlencode "atual=$code" \
  --data-urlencode "nova=$password" --data-urlencode "confirmacao=$password" \
  "http://127.0.0.1:$port/senha")" = 303 ] || fail "the owner's own password was not taken"

step "upgraded to this version"
mapfile -t debs < <(packages new)
apt_inside install "${debs[@]}"
expect_active "the upgrade"
healthy
[ "$(inside getent passwd pontelo-painel)" = "$account" ] || fail "the upgrade changed the user"
inside grep -qx "registro = aprovado" /etc/pontelo-painel/painel.conf ||
  fail "the upgrade did not keep the configuration"
[ "$(log_in "$password")" = 303 ] || fail "the owner's password does not open the panel after the upgrade"
page=$(company_page)
grep -q "<h1>Loja do Pacote</h1>" <<<"$page" || fail "the company's page is gone after the upgrade"
! grep -q "Nenhum documento recebido" <<<"$page" || fail "the document is gone after the upgrade"

step "stopped by systemctl"
started=$(date +%s%N)
inside systemctl stop pontelo-painel
took=$((($(date +%s%N) - started) / 1000000))
echo "systemctl stop: $took ms"
[ "$took" -lt 5000 ] || fail "systemctl stop took $took ms"
[ "$(inside systemctl show -P Result pontelo-painel)" = success ] ||
  fail "the service did not end cleanly: $(inside systemctl show -P Result pontelo-painel)"
inside systemctl start pontelo-painel
healthy

step "the program's user unit"
# The user's manager wants a runtime folder, which a login would have made.
inside install -d -m 0700 /tmp/runtime
verified=$(inside env XDG_RUNTIME_DIR=/tmp/runtime \
  systemd-analyze --user verify /usr/lib/systemd/user/pontelo.service 2>&1) ||
  fail "systemd-analyze --user verify refused pontelo.service: $verified"
[ -z "$verified" ] || fail "systemd-analyze --user verify says: $verified"

step "removed: configuration, data and user kept"
apt_inside remove pontelo-painel pontelo
[ "$(inside systemctl is-active pontelo-painel || true)" != active ] || fail "the removed service runs"
for kept in /etc/pontelo-painel/painel.conf /var/lib/pontelo-painel/painel.sqlite; do
  inside test -f "$kept" || fail "the removal took $kept"
done
inside getent passwd pontelo-painel >/dev/null || fail "the removal took the user"

step "installed again: the kept data and configuration serve again"
mapfile -t debs < <(packages new)
apt_inside install "${debs[@]}"
expect_active "the install after the removal"
healthy
[ "$(log_in "$password")" = 303 ] || fail "the owner's password does not open the panel after the reinstall"
company_page | grep -q "<h1>Loja do Pacote</h1>" || fail "the company's page is gone after the reinstall"
apt_inside remove pontelo-painel pontelo

step "purged: nothing the packages made is left"
# The program keeps no configuration: the removal took all of it.
apt_inside purge pontelo-painel
left=$(pontelo_files | LC_ALL=C comm -13 "$work/before.list" -)
[ -z "$left" ] || fail "the purge left: $left"
step "done"
