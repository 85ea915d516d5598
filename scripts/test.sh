#!/bin/sh
# Builds and runs every test: once as shipped, once with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
JOBS="$(nproc)"
# Both builds need about 5 GB; the free space tells a full disk from a fault.
df -h . | tail -n 1

# Warnings fail the build here, so none creeps in unseen.
scripts/build.sh build -DKELVO_WARNINGS_AS_ERRORS=ON
ctest --test-dir build -j "$JOBS" --output-on-failure

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-sanitize -DKELVO_WARNINGS_AS_ERRORS=ON -DKELVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-sanitize -j "$JOBS" --output-on-failure
