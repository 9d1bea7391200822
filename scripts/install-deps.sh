#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6sql6-mysql
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  mariadb-server mariadb-client libmariadb-dev
  libcurl4-openssl-dev libssl-dev libspdlog-dev
  libgtest-dev googletest openssl ca-certificates iproute2
  xvfb xauth openbox dbus x11-utils
  qt6-translations-l10n trayer xdotool imagemagick at-spi2-core python3-pyatspi
  dpkg-dev desktop-file-utils systemd
  g++-mingw-w64-x86-64-posix wine64
  libmicrohttpd-dev libqt6sql6-sqlite chromium chromium-driver curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
