#!/usr/bin/env bash
# Regenerates the five files of the icon list from one drawing: a deep-teal rounded
# square carrying a white "P". Needs ImageMagick's `convert`.
#
#   scripts/make-icons.sh            # writes into icons/
#   scripts/make-icons.sh OUT_DIR    # writes elsewhere (for a look before replacing)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/icons}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

teal='#0b5d66'
# Drawn once at 1024 x 1024; every size is scaled down from this master.
master="$work/master.png"
convert -size 1024x1024 xc:none \
  -fill "$teal" -draw 'roundrectangle 64,64 959,959 208,208' \
  -fill none -stroke white -strokewidth 104 \
  -draw 'stroke-linecap round stroke-linejoin round path "M 352,300 L 352,724"' \
  -draw 'stroke-linecap round stroke-linejoin round path "M 352,300 L 532,300 A 150,150 0 0 1 532,600 L 352,600"' \
  "$master"

# PNG files carry no time stamps, so a rerun gives the same bytes.
png() { # size destination
  convert "$master" -filter Lanczos -resize "$1x$1" -strip \
    -define png:exclude-chunks=date,time -define png:color-type=6 "PNG32:$2"
}

png 32 "$out/32x32.png"
png 128 "$out/128x128.png"
png 256 "$out/128x128@2x.png"

# Windows icon: the usual sizes in one file.
for size in 16 24 32 48 64 128 256; do png "$size" "$work/ico-$size.png"; done
convert "$work"/ico-16.png "$work"/ico-24.png "$work"/ico-32.png "$work"/ico-48.png \
  "$work"/ico-64.png "$work"/ico-128.png "$work"/ico-256.png "$out/icon.ico"

# macOS icon container: "icns", total length, then (type, length incl. 8-byte header,
# PNG data) entries; all lengths big-endian 32-bit. ImageMagick does not write it.
be32() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
entries="$work/entries.bin"
: > "$entries"
for pair in ic11:32 ic12:64 ic07:128 ic13:256 ic08:256 ic14:512 ic09:512 ic10:1024; do
  type="${pair%%:*}"
  size="${pair##*:}"
  png "$size" "$work/$type.png"
  length=$(($(stat -c %s "$work/$type.png") + 8))
  { printf '%s' "$type"; be32 "$length"; cat "$work/$type.png"; } >> "$entries"
done
total=$(($(stat -c %s "$entries") + 8))
{ printf 'icns'; be32 "$total"; cat "$entries"; } > "$out/icon.icns"

echo "icons written to $out"
