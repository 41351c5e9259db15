#!/usr/bin/env bash
# Builds Pelmora in Release and makes its packages in out/: a .deb (dependencies found by
# dpkg-shlibdeps), an .rpm and a .tar.gz of the install tree. The .deb is checked with
# lintian (no errors allowed), the desktop entry and metainfo with their validators.
#
#   scripts/package.sh https://app.example.com/
#   PELMORA_HOSTED_URL=https://app.example.com/ scripts/package.sh
#
# The hosted address is the one every user's window opens, so it has no default here.
set -euo pipefail
cd "$(dirname "$0")/.."

url="${1:-${PELMORA_HOSTED_URL:-}}"
if [ -z "$url" ]; then
  echo "package: name the hosted address the users' windows open: scripts/package.sh https://…/" >&2
  exit 2
fi
case "$url" in
  https://?*) ;;
  *) echo "package: a package for users needs an https address with a host, not \`$url\`" >&2; exit 2 ;;
esac

# The web view's developer tools are for the web team's development builds
# (README.md): no package ever has them.
case "${PELMORA_DEVELOPER_TOOLS:-OFF}" in
  OFF | off | 0 | "") ;;
  *)
    echo "package: packages never have the developer tools; unset PELMORA_DEVELOPER_TOOLS" >&2
    exit 2
    ;;
esac

scripts/setup.sh

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_TESTS=OFF \
  -DPELMORA_BUILD_BENCH=OFF -DPELMORA_DEVELOPER_TOOLS=OFF -DPELMORA_HOSTED_URL="$url" >/dev/null
if ! grep -qx 'PELMORA_DEVELOPER_TOOLS:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "package: $build has the developer tools on; packages never have them" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)"

staging="$build/packages"
rm -rf "$staging"
(cd "$build" && cpack -B "$PWD/packages" >/dev/null)
mkdir -p out
packages=()
for package in "$staging"/*.deb "$staging"/*.rpm "$staging"/*.tar.gz; do
  cp "$package" out/
  packages+=("out/$(basename "$package")")
done

desktop-file-validate "$build"/packaging/*.desktop
appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml >/dev/null
deb=$(printf '%s\n' "${packages[@]}" | grep '\.deb$')
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>/dev/null || true)
[ -n "$lintian_out" ] && echo "$lintian_out" >&2
if grep -q '^E: ' <<<"$lintian_out"; then
  echo "package: lintian reports errors in $deb" >&2
  exit 1
fi

echo "package: made ${packages[*]}" >&2
