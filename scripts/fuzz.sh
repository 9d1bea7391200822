#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it for a number of seconds from its seed corpus in tests/fuzz/TARGET.
#   fuzz.sh TARGET SECONDS
# New inputs it finds go to build-fuzz/corpus/TARGET, a crash or broken property to
# build-fuzz/findings/TARGET (copy it into tests/fuzz/TARGET once fixed). Exit status 0 when it
# found nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PONTELO_FUZZ_BUILD_DIR:-$root/build-fuzz}
[ $# -eq 2 ] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
target=$1
seconds=$2
[ -d "$root/tests/fuzz/$target" ] || { echo "fuzz: no target $target" >&2; exit 2; }

"$root/scripts/install-deps.sh" test
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DPONTELO_FUZZ=ON \
  -DBUILD_TESTING=OFF -DPONTELO_BUILD_BENCHMARKS=OFF -DPONTELO_WINDOWS_CROSS_TEST=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=2048 "$corpus" "$root/tests/fuzz/$target"
