#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang-16, libc++ and libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in build/fuzz, then fuzzes each target in turn for
# SECONDS (default 60), one core at a time at the lowest priority. New inputs are kept
# in build/fuzz/corpus/<target>; a crash, a sanitizer report, a hang or an allocation
# over the limit is saved in build/fuzz/findings/<target>/ and fails the run.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz (every target when none is named)
#   scripts/fuzz.sh --runs N [TARGET...]    fuzz each target for N executions instead
#   scripts/fuzz.sh --merge [TARGET...]     fold build/fuzz/corpus into the committed
#                                           corpus fuzz/corpus, minimised
#
# The test command does not fuzz: it replays fuzz/corpus and fuzz/regressions through
# the same targets in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# libFuzzer's runtime; only this script needs it.
if ! dpkg-query -W -f='${Status}' libclang-rt-16-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends libclang-rt-16-dev
fi

merge=0
seconds=60
limit=()
if [ "${1:-}" = --merge ]; then
  merge=1
  shift
elif [ "${1:-}" = --runs ] && [[ "${2:-}" =~ ^[0-9]+$ ]]; then
  limit=(-runs="$2")
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/targets/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DPELMORA_FUZZ=ON -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_GTK=OFF -DPELMORA_BUILD_BENCH=OFF >/dev/null
status=0
# A target that does not build fails the run; the others are still fuzzed.
flock /tmp/pelmora-build.lock cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" -- -k 0 ||
  status=1

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in "${targets[@]}"; do
  program=build/fuzz/fuzz/fuzz_$target
  if [ ! -x "$program" ]; then
    echo "fuzz: $target: not built" >&2
    status=1
    continue
  fi
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  if ((merge)); then
    merged=$(mktemp -d)
    "$program" -set_cover_merge=1 "${dict[@]}" "$merged" "fuzz/corpus/$target" "$corpus" 2>"build/fuzz/$target.merge.log"
    rm -rf "fuzz/corpus/$target"
    mv "$merged" "fuzz/corpus/$target"
    chmod 755 "fuzz/corpus/$target"
    echo "fuzz: $target: $(find "fuzz/corpus/$target" -type f | wc -l) inputs in fuzz/corpus/$target"
    continue
  fi
  findings=build/fuzz/findings/$target
  mkdir -p "$findings"
  inputs=("$corpus" "fuzz/corpus/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  log=build/fuzz/$target.log
  ((${#limit[@]})) || limit=(-max_total_time="$seconds")
  if nice -n 19 "$program" "${dict[@]}" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log and $findings/)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cover=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  echo "fuzz: $target: $runs runs, $rate/s, ${cover:-no coverage line}: $result"
done
exit $status
