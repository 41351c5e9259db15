#!/usr/bin/env bash
# Builds in Release and runs every benchmark: the core micro-benchmarks (Google
# Benchmark), then the client against the bare engine baseline under Xvfb,
# interleaved, ending with a table of medians and ratios.
#
#   scripts/bench.sh [--rounds N] [--json FILE] [--port PORT] [--no-micro]
#                    [--aa | --page-bridge] [--ladder RUNG] [--below RUNG] [--only KEYS]
#                    [--quick] [--cpu]
#
# --aa: the baseline against itself (the method's own noise). --page-bridge:
# the client's page scripts on the bare engine against the bare engine.
# --ladder RUNG: the baseline with the rungs up to RUNG against the baseline
# with the rungs below it (bench/baseline/rungs.h; with --aa, the rung's noise).
# --below RUNG: side B is the baseline up to RUNG instead (`none`: bare); without
# --ladder, side A is the client, so `--below instance` weighs the command code.
#
# The client is built for the hosted address http://127.0.0.1:PORT/ (default
# 47851), where bench/run.mjs serves the bench page. Not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

port=47851
micro=1
page_bridge=0
run_args=()
while (($#)); do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --no-micro) micro=0; shift ;;
    --rounds|--json|--only|--client-wrap) run_args+=("$1" "$2"); shift 2 ;;
    --ladder|--below) run_args+=("$1" "$2"); page_bridge=1; shift 2 ;;
    --aa|--quick|--cpu) run_args+=("$1"); shift ;;
    --page-bridge) page_bridge=1; shift ;;
    *) echo "bench: unknown argument $1" >&2; exit 2 ;;
  esac
done

build=build/bench
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_BENCH=ON -DPELMORA_BUILD_TESTS=OFF \
  "${launcher[@]}" -DPELMORA_HOSTED_URL="http://127.0.0.1:$port/" >/dev/null
cmake --build "$build" -j "$(nproc)"

if ((micro)); then
  for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")" >&2
    "$program" --benchmark_min_time=0.2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  done
fi

((page_bridge)) && run_args+=(--page-bridge "$build/bench/page_bridge_scripts")
node bench/run.mjs --port "$port" --client "$build/app/pelmora" --bench-client "$build/bench/bench_client" \
  --baseline "$build/bench/engine_baseline" "${run_args[@]}"
