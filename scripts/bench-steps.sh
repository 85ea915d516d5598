#!/usr/bin/env bash
# Builds and runs the Extract File / Rebuild File benchmark beside "cp -r" and
# "cat" of the same bytes, on ext4 (/tmp) and on tmpfs (/dev/shm), at 1 GiB and
# 4 GiB in 10,000 entries, and in 5,000 entries of 100 KiB, where what the
# steps do per entry weighs most. A size runs only where the folder has room
# for it (the 4 GiB case needs about 5.5 GiB while it runs). Run it on a quiet
# machine.
#   scripts/bench-steps.sh [build folder]   (default build-bench)
#   KELVO_BENCH_ROUNDS   rounds per comparison, the best counts (default 6)
#   KELVO_BENCH_FOLDERS  folders to run in (default "/tmp /dev/shm")
#   KELVO_BENCH_SIZES    sizes in GiB (default "1 4")
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-bench}"

# The tests stay configured in every benchmark folder: the steps benchmark uses
# their probe plug-in. Each script builds only its own benchmark.
cmake -S . -B "$BUILD_DIR" -G Ninja -DKELVO_BUILD_BENCHMARKS=ON -DKELVO_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target kelvo_bench_steps

# GiB of scratch space a size needs while it runs: the archive, the extraction
# and one peer's copy (beyond 1 GiB the archive holds 512 MiB of distinct bytes).
needed_gib() {
  if [ "$1" -le 1 ]; then echo 4; else echo $(( $1 + 2 )); fi
}

for folder in ${KELVO_BENCH_FOLDERS:-/tmp /dev/shm}; do
  for size in ${KELVO_BENCH_SIZES:-1 4}; do
    free_gib=$(df --output=avail -B1G "$folder" | tail -1 | tr -d ' ')
    need=$(needed_gib "$size")
    if [ "$free_gib" -lt "$need" ]; then
      printf '\n%s GiB in %s skipped: %s GiB free, %s GiB needed\n' "$size" "$folder" "$free_gib" "$need"
      continue
    fi
    KELVO_BENCH_DIR="$folder" "$BUILD_DIR/bench/kelvo_bench_steps" \
      --benchmark_filter="BM_CopyStepsBesidePeers/$size/" --benchmark_counters_tabular=true
  done
  KELVO_BENCH_DIR="$folder" "$BUILD_DIR/bench/kelvo_bench_steps" \
    --benchmark_filter="BM_SmallEntriesBesidePeers/5000/100/" --benchmark_counters_tabular=true
done
