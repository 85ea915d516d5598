#!/usr/bin/env bash
# Builds and runs the hash benchmark: every algorithm through Kelvo, rhash
# and openssl on the same 1 GiB file in the same run, and the hash file
# reader's system time beside a plain read and cat. Ends with a summary.
# Run it on a quiet machine; on a busy one the CPU columns (user plus
# system seconds) are steadier than the wall clock.
#   scripts/bench-hash.sh [build folder [benchmark options]]   (default build-bench)
#   e.g. scripts/bench-hash.sh build-bench --benchmark_filter='sha(384|512)/'
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-bench}"
shift 2>/dev/null || true

cmake -S . -B "$BUILD_DIR" -G Ninja -DKELVO_BUILD_BENCHMARKS=ON -DKELVO_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target kelvo_bench_hash

for tool in rhash openssl cat; do
  command -v "$tool" >/dev/null || echo "warning: $tool is missing (scripts/setup.sh installs it); its rows fail" >&2
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-hash.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export KELVO_BENCH_HASH_FILE="$WORK/image.bin"

"$BUILD_DIR/bench/kelvo_bench_hash" --benchmark_counters_tabular=true \
  --benchmark_out="$WORK/result.csv" --benchmark_out_format=csv "$@"

# The CSV rows: "name",iterations,real_time,cpu_time,time_unit,bytes_per_second,
# items_per_second,label,error_occurred,error_message,sys_s,user_s
awk -F, '
  function seconds(time, unit) {
    return unit == "ms" ? time / 1000 : unit == "us" ? time / 1e6 : unit == "ns" ? time / 1e9 : time
  }
  /^"(HashFile|ReadFile)1GiB\// {
    name = $1; gsub(/"/, "", name); sub(/\/iterations:.*/, "", name)
    if ($9 == "true") next
    n = split(name, part, "/"); who = part[n]
    key = (part[1] == "ReadFile1GiB") ? "ReadFile" : part[2]; for (i = 3; i < n; ++i) key = key "/" part[i]
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    wall[key, who] = seconds($3, $5); sys[key, who] = $11; cpu[key, who] = $11 + $12
  }
  END {
    printf "\nSummary (seconds per 1 GiB pass, page cache warm; ratio = Kelvo / the faster peer, below 1 is faster):\n"
    printf "%-16s %8s %8s %8s %7s %9s %9s %9s %9s %9s %9s\n", "hash", "kelvo", "rhash", "openssl", "ratio",
      "sys kelvo", "sys rhash", "sys ossl", "cpu kelvo", "cpu peer", "cpu ratio"
    for (i = 1; i <= count; ++i) {
      k = order[i]
      if (!((k, "kelvo") in wall)) continue
      best = ""
      if ((k, "rhash") in wall) best = wall[k, "rhash"]
      if ((k, "openssl") in wall && (best == "" || wall[k, "openssl"] < best)) best = wall[k, "openssl"]
      # user plus system seconds of the Kelvo pass and of the thriftier peer
      bestCpu = ""
      if ((k, "rhash") in cpu) bestCpu = cpu[k, "rhash"]
      if ((k, "openssl") in cpu && (bestCpu == "" || cpu[k, "openssl"] < bestCpu)) bestCpu = cpu[k, "openssl"]
      printf "%-16s %8.3f %8s %8s %7s %9.3f %9s %9s %9.3f %9s %9s\n", k, wall[k, "kelvo"],
        ((k, "rhash") in wall) ? sprintf("%.3f", wall[k, "rhash"]) : "-",
        ((k, "openssl") in wall) ? sprintf("%.3f", wall[k, "openssl"]) : "-",
        best == "" ? "-" : sprintf("%.2fx", wall[k, "kelvo"] / best), sys[k, "kelvo"],
        ((k, "rhash") in sys) ? sprintf("%.3f", sys[k, "rhash"]) : "-",
        ((k, "openssl") in sys) ? sprintf("%.3f", sys[k, "openssl"]) : "-",
        cpu[k, "kelvo"], bestCpu == "" ? "-" : sprintf("%.3f", bestCpu),
        bestCpu == "" ? "-" : sprintf("%.2fx", cpu[k, "kelvo"] / bestCpu)
    }
    if (("ReadFile", "kelvo-reader") in sys)
      printf "\nSystem seconds per 1 GiB read: reader %.3f, plain read() loop %.3f, cat %.3f\n",
        sys["ReadFile", "kelvo-reader"], sys["ReadFile", "plain-read"], sys["ReadFile", "cat"]
  }' "$WORK/result.csv"
