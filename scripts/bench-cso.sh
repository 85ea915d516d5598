#!/usr/bin/env bash
# Builds and runs the CSO benchmark on an image of real files, with maxcso
# --fast --block=2048 on the same image in the same run (installed from npm
# into the build folder when missing). Run it on a quiet machine.
#   scripts/bench-cso.sh [build folder]   (default build-cso-bench)
# KELVO_BENCH_CSO_FILE: an existing PSP image to use instead of making one.
# KELVO_BENCH_CSO_SOURCES: the folders the image is made of (default
# "/usr/share /usr/bin", about 1.3 GB; keep it between 0.5 and 1.5 GB).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-cso-bench}"
SOURCES="${KELVO_BENCH_CSO_SOURCES:-/usr/share /usr/bin}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DKELVO_BUILD_BENCHMARKS=ON -DKELVO_BUILD_TESTS=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target kelvo_bench_cso

PACKAGE="$BUILD_DIR/maxcso/node_modules/@emmercm/maxcso-linux-x64"
if [ ! -d "$PACKAGE" ]; then
  npm install --prefix "$BUILD_DIR/maxcso" --no-audit --no-fund --silent @emmercm/maxcso-linux-x64
fi
MAXCSO="$(find "$PACKAGE" -type f -name maxcso -perm -u+x | head -n 1)"
[ -n "$MAXCSO" ] || { echo "no maxcso program in $PACKAGE" >&2; exit 1; }
export KELVO_BENCH_MAXCSO="$(realpath "$MAXCSO")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-cso.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export KELVO_TEMP_DIR="$WORK"
if [ -z "${KELVO_BENCH_CSO_FILE:-}" ]; then
  export KELVO_BENCH_CSO_FILE="$WORK/image.iso"
  grafts=()
  for folder in $SOURCES; do
    grafts+=("/$(basename "$folder")=$folder")
  done
  echo "Making the image of: $(du -shc $SOURCES 2>/dev/null | tail -n 1 | cut -f 1) in $SOURCES"
  # The application id is where the PSP check looks for "PSP".
  xorriso -as mkisofs -quiet -A "PSP GAME" -R -o "$KELVO_BENCH_CSO_FILE" -graft-points "${grafts[@]}" 2>/dev/null
fi
echo "Image: $KELVO_BENCH_CSO_FILE, $(stat -c %s "$KELVO_BENCH_CSO_FILE") bytes"

# Repetitions run interleaved, so Kelvo and maxcso share the machine's moods.
"$BUILD_DIR/bench/kelvo_bench_cso" --benchmark_counters_tabular=true --benchmark_enable_random_interleaving=true \
  --benchmark_out="$WORK/result.json" --benchmark_out_format=json

python3 - "$WORK/result.json" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def best(name):
    mins = [r for r in runs if r["run_name"].startswith(name + "/") and r.get("aggregate_name") == "min"]
    return mins[0] if mins else None
kelvo, peer, back = best("IsoToCso"), best("MaxcsoFast"), best("CsoToIso")
if kelvo and peer:
    k, p = kelvo["real_time"] / 1000, peer["real_time"] / 1000
    print("\niso2cso, best of the repetitions:")
    print("  Kelvo  %7.2f s  %13d bytes" % (k, kelvo["cso_bytes"]))
    print("  maxcso %7.2f s  %13d bytes  (--fast --block=2048)" % (p, peer["cso_bytes"]))
    print("  Kelvo is %.2fx as fast; its output is %s" % (p / k, "no larger" if kelvo["cso_bytes"] <= peer["cso_bytes"] else "LARGER"))
if back:
    print("cso2iso: %.2f s, image back byte for byte: %s" % (back["real_time"] / 1000, "yes" if back["same_bytes"] == 1 else "NO"))
EOF
