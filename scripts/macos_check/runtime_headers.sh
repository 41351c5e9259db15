#!/usr/bin/env bash
# Writes the Objective-C runtime headers that clang needs to read GNUstep's
# AppKit with ARC into the folder $1: GCC's objc headers linked in as they are,
# objc.h and runtime.h copied with the few lines changed that clang or ARC
# refuse, and the blocks header GNUstep looks for. Nothing of this is committed:
# the system's headers are read where they are installed.
set -euo pipefail
out=$1/objc
gcc_objc=$(dirname "$(gcc -print-file-name=include/objc/objc.h)")
[ -f "$gcc_objc/objc.h" ] || { echo "macos check: GCC's objc headers are missing (libobjc-12-dev)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
for header in "$gcc_objc"/*.h; do
  ln -s "$header" "$out/"
done
rm "$out/objc.h" "$out/runtime.h"

# Apple's definitions: BOOL is bool, YES and NO are the literal keywords (so
# boxing and -Wobjc-literal-conversion behave as on a Mac), nil is a null pointer.
sed -e 's/^typedef unsigned char  *BOOL;/typedef bool BOOL;/' \
    -e 's/^#define YES .*/#define YES __objc_yes/' \
    -e 's/^#define NO .*/#define NO __objc_no/' \
    -e 's/^#define nil .*/#define nil nullptr/' \
    -e 's/^#define Nil .*/#define Nil nullptr/' \
    "$gcc_objc/objc.h" >"$out/objc.h"
# ARC refuses a plain dereference of `id` and strong pointers to pointers.
sed -e 's/return object->class_pointer;/return ((struct objc_object *)(__bridge void *)object)->class_pointer;/' \
    -e 's/Protocol \*\*/Protocol * __unsafe_unretained */g' \
    "$gcc_objc/runtime.h" >"$out/runtime.h"
printf '#include <Block.h>\n' >"$out/blocks_runtime.h"

for edited in objc.h runtime.h; do
  if cmp -s "$gcc_objc/$edited" "$out/$edited"; then
    echo "macos check: $edited of this GCC no longer has the lines to change" >&2
    exit 1
  fi
done
grep -q '^typedef bool BOOL;' "$out/objc.h" && grep -q '__bridge void' "$out/runtime.h" || {
  echo "macos check: the runtime headers of this GCC differ from the expected ones" >&2
  exit 1
}
