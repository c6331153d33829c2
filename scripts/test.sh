#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs every test: the default build, the same suite built with the
# address and undefined-behaviour sanitizers, once more built as other systems would build it
# (the plain platform code, no Access import), and the fuzz targets for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs="$(nproc)"
# Each suite's run is kept in BUILD/ctest.log; the skips are told at the end.
suite() {
    (cd "$1" && ctest --output-on-failure -j"$jobs" | tee ctest.log)
}
# The skips of a build's last run, a line each: the test, and what it said when it skipped
# (QSKIP's "SKIP   :" lines, and the "SKIPPED" lines of the scripts).
skips() {
    awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
         /^SKIP +: / { sub(/^SKIP +: /, ""); print "  " test ": " $0 }
         /^SKIPPED/ { sub(/^SKIPPED:? */, ""); print "  " test ": " $0 }' \
        "$1/Testing/Temporary/LastTest.log"
}

echo "== Tests (build/)"
suite build

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORSAVINE_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j"$jobs"
# Any report ends the test program with a failure.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
suite build-asan
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Tests of the plain platform code, without the Access import (build-plain/)"
# The code paths Windows and macOS would take, compiled and run here: platform/ and the book
# tool without their Linux calls, and no libmdb. Unoptimised, for a short build. The real-window
# test stays in: in two seconds it runs this build's program on an X server.
cmake -S . -B build-plain -DORSAVINE_WARNINGS_AS_ERRORS=ON -DORSAVINE_PLAIN_PLATFORM=ON \
    -DORSAVINE_ACCESS=OFF
cmake --build build-plain -j"$jobs"
suite build-plain

echo "== Fuzz targets, 20 seconds each (build-fuzz/)"
fuzz_skip=""
if command -v clang++ >/dev/null; then
    # A fixed seed: the test command passes or fails the same way every time; fuzz/run by
    # hand, without one, explores anew.
    FUZZ_SEED=1 fuzz/run 20
else
    fuzz_skip="  fuzz/run: clang++ is not installed"
    echo "clang++ is not installed: fuzz targets skipped"
fi
for build in build build-asan build-plain; do
    list=$(skips "$build")
    echo "== Skipped in $build/: $(grep -c . <<<"$list" || true) (whole tests, functions or rows)"
    [ -z "$list" ] || echo "$list"
done
if [ -n "$fuzz_skip" ]; then
    echo "== Skipped: the fuzz targets"
    echo "$fuzz_skip"
fi
echo "== All tests passed"
# The default suite's summary once more, so that the run ends with it.
grep -E 'tests passed, [0-9]+ tests failed out of' build/ctest.log | tail -1
