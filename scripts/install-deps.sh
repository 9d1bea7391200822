#!/usr/bin/env bash
# Installs the Debian packages a profile needs; each profile includes the ones above it.
#   install-deps.sh demo    build the program and the dashboard service, run the demo on an
#                           embedded Firebird file
#   install-deps.sh mirror  the demo with the web application database (a MariaDB server)
#   install-deps.sh test    everything the test suite and the benchmarks use (the default), and
#                           the accessibility engine the browser test runs (axe-core, from the
#                           npm registry, at the version its lock file names)
#   install-deps.sh --list PROFILE   print the profile's packages, install nothing
set -euo pipefail

demo=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6sql6-sqlite qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils libfbclient2
  libcurl4-openssl-dev libssl-dev libspdlog-dev libmicrohttpd-dev libgnutls28-dev libsimdjson-dev
  zlib1g-dev
  openssl ca-certificates curl tzdata
)
mirror=(
  libqt6sql6-mysql mariadb-server mariadb-client
)
test=(
  firebird3.0-server firebird-dev libmariadb-dev
  libgtest-dev googletest iproute2 locales libfaketime python3-aiosmtpd
  xvfb xauth openbox dbus x11-utils trayer xdotool imagemagick at-spi2-core python3-pyatspi
  libxcb1-dev
  dpkg-dev desktop-file-utils systemd systemd-container debootstrap lintian clang-14
  libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix wine64
  chromium chromium-driver testssl.sh poppler-utils sqlite3 nginx-light
  galera-4 rsync
)
# Debian's npm, unless a Node.js that brings its own is already installed.
command -v npm >/dev/null || test+=(npm)

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
[ $# -le 1 ] || usage
case ${1:-test} in
demo) packages=("${demo[@]}") ;;
mirror) packages=("${demo[@]}" "${mirror[@]}") ;;
test) packages=("${demo[@]}" "${mirror[@]}" "${test[@]}") ;;
*) usage ;;
esac

if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's accessibility engine, into the source tree's ignored node_modules, as its lock
# file pins it.
if [ "${1:-test}" = test ]; then
  axe=$(cd "$(dirname "$0")/.." && pwd)/tests/dashboard-service/axe
  lock_version=$(sed -n '/node_modules\/axe-core/,/version/s/.*"version": "\(.*\)".*/\1/p' \
    "$axe/package-lock.json")
  installed=$(sed -n 's/^  "version": "\(.*\)".*/\1/p' \
    "$axe/node_modules/axe-core/package.json" 2>/dev/null || true)
  if [ "$installed" != "$lock_version" ]; then
    (cd "$axe" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
