#!/usr/bin/env bash
# Builds and runs the listing benchmark: Extract LBA of 100,000 and 1,000,000
# small AFS entries and of 5,000 entries of 100 KiB through afs-ps2 beside a
# Python lister, with each one's peak memory and bytes read. The archives
# (~2.8 GB) are removed afterwards.
#   scripts/bench-listing.sh [build folder]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-bench}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DKELVO_BUILD_BENCHMARKS=ON -DKELVO_BUILD_TESTS=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target kelvo_bench_listing

WORK="$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-listing.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export KELVO_BENCH_DIR="$WORK"

"$BUILD_DIR/bench/kelvo_bench_listing" --benchmark_counters_tabular=true
