#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does
# nothing when they are all there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev
  nlohmann-json3-dev libfmt-dev libicu-dev
  xvfb xauth xdotool x11-utils imagemagick openbox weston
  dpkg-dev file rpm lintian desktop-file-utils appstream
  dbus-daemon dbus-bin libglib2.0-bin
  # the engine's sandbox for web content processes (also a dependency of the packages)
  bubblewrap xdg-dbus-proxy
  # the macOS compile check (scripts/macos_check.sh)
  clang-16 libc++-16-dev libc++abi-16-dev python3-clang-16 libobjc-12-dev
  libgnustep-gui-dev libblocksruntime-dev openssl
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
