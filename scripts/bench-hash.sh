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

cmake -S . -B "$BUILD_DIR" -G Ninja -DKELVO_BUILD_BENCHMARKS=ON -DKELVO_BUILD_TESTS=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target kelvo_bench_hash

for tool in rhash openssl cat; do
  command -v "$tool" >/dev/null || echo "warning: $tool is missing (scripts/setup.sh installs it); its rows fail" >&2
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-hash.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export KELVO_BENCH_HASH_FILE="$WORK/image.bin"

# Repetitions run interleaved, so Kelvo and its peers share the machine's moods.
"$BUILD_DIR/bench/kelvo_bench_hash" --benchmark_counters_tabular=true --benchmark_enable_random_interleaving=true \
  --benchmark_out="$WORK/result.json" --benchmark_out_format=json "$@"

python3 - "$WORK/result.json" <<'EOF'
import json, sys
best = {}   # (case, who) -> the "min" row: the best pass of each counter
order = []
for row in json.load(open(sys.argv[1]))["benchmarks"]:
    # A case run once has no aggregates: its one pass is its best.
    once = row.get("run_type") == "iteration" and row.get("repetitions", 1) == 1
    if (row.get("aggregate_name") != "min" and not once) or row.get("error_occurred"):
        continue
    # "HashFile1GiB/sha512/kelvo/iterations:1/repeats:5/real_time"
    part = [p for p in row["run_name"].split("/") if ":" not in p and p != "real_time"]
    case = "ReadFile" if part[0] == "ReadFile1GiB" else "/".join(part[1:-1])
    if case not in order:
        order.append(case)
    best[case, part[-1]] = row

def seconds(row):
    return row["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9}.get(row["time_unit"], 1)

def cpu(row):
    return row["sys_s"] + row["user_s"]

def text(row, value):
    return "%.3f" % value(row) if row else "-"

print("\nSummary (best pass over 1 GiB in seconds, page cache warm; ratio = Kelvo / the faster peer, below 1 is faster):")
print("%-16s %8s %8s %8s %7s %9s %9s %9s %9s %9s %9s" % ("hash", "kelvo", "rhash", "openssl", "ratio",
      "sys kelvo", "sys rhash", "sys ossl", "cpu kelvo", "cpu peer", "cpu ratio"))
for case in order:
    kelvo = best.get((case, "kelvo"))
    if not kelvo:
        continue
    rhash, openssl = best.get((case, "rhash")), best.get((case, "openssl"))
    peers = [row for row in (rhash, openssl) if row]
    fastest = min(map(seconds, peers)) if peers else None
    thriftiest = min(map(cpu, peers)) if peers else None
    print("%-16s %8.3f %8s %8s %7s %9.3f %9s %9s %9.3f %9s %9s" % (
        case, seconds(kelvo), text(rhash, seconds), text(openssl, seconds),
        "%.2fx" % (seconds(kelvo) / fastest) if peers else "-",
        kelvo["sys_s"], text(rhash, lambda r: r["sys_s"]), text(openssl, lambda r: r["sys_s"]),
        cpu(kelvo), "%.3f" % thriftiest if peers else "-",
        "%.2fx" % (cpu(kelvo) / thriftiest) if peers else "-"))
reads = [best.get(("ReadFile", who)) for who in ("kelvo-reader", "plain-read", "cat")]
if all(reads):
    print("\nSystem seconds per 1 GiB read (best pass): reader %.3f, plain read() loop %.3f, cat %.3f"
          % tuple(row["sys_s"] for row in reads))
EOF
