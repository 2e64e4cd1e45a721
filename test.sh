#!/usr/bin/env bash
# Installs what is missing, then:
#  1. the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer), 60 s each;
#  2. the long runs (a demo test past the store limit, a 30 000-line download at wire speed, a
#     meter at one reading a second, then silent),
#     in a Release build (build-long/);
#  3. every other test in the test build (warnings as errors, ASan and UBSan) in build-test/;
#  4. the Windows leg under Wine (scripts/windows/test.sh) when Qt for Windows is in its cache;
#     without it the leg is skipped, and said so.
# Exits with the first failure, else with the first failing ctest's status.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOVALIS_FUZZ=ON \
    -DQUOVALIS_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_numbers fuzz_decoder fuzz_instrument_line \
    fuzz_parameter_file fuzz_reading fuzz_journal fuzz_test_file fuzz_gauging_files
  fuzz_seconds=${QUOVALIS_FUZZ_SECONDS:-60}
  for target in numbers decoder instrument_line parameter_file reading journal test_file gauging_files; do
    corpus=$(mktemp -d)
    cp fuzz/corpus/"$target"/* "$corpus"/
    echo "fuzzing $target for ${fuzz_seconds}s"
    if ! LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp build-fuzz/fuzz/fuzz_"$target" \
        -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
      tail -60 "$corpus.log"
      echo "fuzz_$target found a failure; its input is in the log above"
      exit 1
    fi
    rm -rf "$corpus" "$corpus.log"
  done
else
  echo "clang++ missing: fuzz targets skipped"
fi

cmake -S . -B build-long -DCMAKE_BUILD_TYPE=Release -DQUOVALIS_TESTS=ON >/dev/null
cmake --build build-long -j"$jobs" --target long_run_tests throughput_tests meter_pace_tests
(cd build-long && ctest --output-on-failure -L long)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUOVALIS_WERROR=ON -DQUOVALIS_SANITIZE=ON \
  -DQUOVALIS_TESTS=ON -DQUOVALIS_BENCH=ON >/dev/null
cmake --build build-test -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
set +e
(cd build-test && ctest --output-on-failure -j"$jobs" -LE long)
status=$?
./scripts/windows/test.sh --if-ready
windows_status=$?
[ $status -eq 0 ] && status=$windows_status
exit $status
