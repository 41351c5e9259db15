#!/usr/bin/env bash
# Installs the Debian packages a command needs; does nothing when they are all
# there.
#   scripts/setup.sh run    building and running the client (scripts/run.sh)
#   scripts/setup.sh test   that, and what only the tests need: the second display
#                           server, the packaging tools, the macOS check's toolchain
set -euo pipefail

# Building the client and its test tree (the run command builds in the test
# command's tree, so its test programs configure too), running it under Xvfb
# with the content sandbox, and the demo hosted app's build and server.
run_packages=(
  cmake ninja-build g++ pkg-config ccache mold
  libgtest-dev libgmock-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev
  nlohmann-json3-dev libfmt-dev libicu-dev
  xvfb xauth imagemagick
  dbus-daemon dbus-bin libglib2.0-bin
  # the engine's sandbox for web content processes (also a dependency of the packages)
  bubblewrap xdg-dbus-proxy
)
test_packages=(
  libbenchmark-dev
  xdotool x11-utils openbox weston
  dpkg-dev file rpm lintian desktop-file-utils appstream
  # the macOS compile check (scripts/macos_check.sh)
  clang-16 libc++-16-dev libc++abi-16-dev python3-clang-16 libobjc-12-dev
  libgnustep-gui-dev libblocksruntime-dev openssl
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac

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
