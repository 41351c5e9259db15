#!/usr/bin/env bash
# The page-side library @pelmora/client (client/) and the pages built on it.
#
#   scripts/client.sh test   install, build, type checks, doc comments, the API
#                            report, unit tests, and the end-to-end page built
#                            from the packed package (within its size budget)
#   scripts/client.sh demo   install, build and bundle the demo hosted app
#   scripts/client.sh docs   the API reference, into client/docs/api/
#
# npm packages come from the npm registry, as client/package-lock.json pins
# them; nothing else is fetched.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=client/node_modules/.bin

# `npm ci` again only when the lock changed since the last install.
install() {
  if ! cmp -s client/package-lock.json client/node_modules/.installed-lock 2>/dev/null; then
    (cd client && npm ci --no-audit --no-fund --loglevel=error)
    cp client/package-lock.json client/node_modules/.installed-lock
  fi
}

build() {
  (cd client && npm run --silent build)
}

# The examples import the package by its name, as an installed dependency.
link_examples() {
  mkdir -p examples/node_modules/@pelmora
  ln -sfn ../../../client examples/node_modules/@pelmora/client
}

demo() {
  link_examples
  "$bin/esbuild" examples/src/demo.ts --bundle --format=iife --target=es2022 --log-level=warning \
    --outfile=examples/demo/demo.js
}

# The whole package, bundled and minified as a page would ship it, gzipped.
size_budget=6000

# The public surface against client/api/client.api.md, which `npm run api`
# rewrites: a change to the API shows as a diff of that file.
api_check() {
  if ! (cd client && "$PWD/node_modules/.bin/api-extractor" run >build-api.log 2>&1); then
    cat client/build-api.log >&2
    rm -f client/build-api.log
    echo "client: the public API differs from client/api/client.api.md (npm run api updates it)" >&2
    return 1
  fi
  rm -f client/build-api.log
}

# What a web developer does with the packed tarball: install it, type-check a
# page that imports its entries (with the exports map, and with the older
# module resolution through typesVersions), bundle it. The end-to-end test
# loads that page.
packed_page() {
  local out=client/build consumer=client/build/consumer
  rm -rf "$out"
  mkdir -p "$consumer"
  (cd client && npm pack --silent --pack-destination build >/dev/null)
  local tarball
  tarball=$(cd "$out" && ls pelmora-client-*.tgz)
  echo '{ "private": true }' >"$consumer/package.json"
  (cd "$consumer" && npm install --no-audit --no-fund --silent --prefer-offline "../$tarball")
  cp tests/e2e/client_page/page.ts tests/e2e/client_page/tsconfig*.json "$consumer/"
  "$bin/tsc" -p "$consumer/tsconfig.json"
  "$bin/tsc" -p "$consumer/tsconfig.node10.json"
  "$bin/esbuild" "$consumer/page.ts" --bundle --format=iife --target=es2022 --log-level=warning \
    --outfile="$out/e2e-page.js"
  local whole
  whole=$("$bin/esbuild" "$consumer/node_modules/@pelmora/client/dist/index.js" --bundle --minify --format=esm \
    --log-level=warning | gzip -9 | wc -c)
  echo "client: packed $tarball, $(stat -c %s "$out/$tarball") bytes; the whole library $whole bytes gzipped" >&2
  if [ "$whole" -gt "$size_budget" ]; then
    echo "client: the whole library is $whole bytes gzipped, over its budget of $size_budget" >&2
    return 1
  fi
}

case "${1:-test}" in
  test)
    install
    build
    link_examples
    "$bin/tsc" -p examples/tsconfig.json
    (cd client && npm run --silent docs:check)
    api_check
    (cd client && node --test test/unit/)
    packed_page
    demo
    ;;
  demo)
    install
    build
    demo
    ;;
  docs)
    install
    build
    (cd client && npm run --silent docs)
    ;;
  *)
    echo "usage: scripts/client.sh [test|demo|docs]" >&2
    exit 2
    ;;
esac
