#!/usr/bin/env bash
# Installs what is missing, then:
#  1. the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer), 60 s each;
#  2. the long runs (a demo test past the store limit, a 30 000-line download at wire speed, a
#     meter at one reading a second, then silent),
#     in a Release build (build-long/);
#  3. every other test in the test build (warnings as errors, ASan and UBSan) in build-test/;
#  4. the Windows leg under Wine (scripts/windows/test.sh) when Qt for Windows is in its cache;
#     without it the leg is skipped, and said so.
# Every stage runs whatever an earlier one gave; at the end each failure is listed and the
# script exits non-zero when there was one.
set -uo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh || exit 1
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
failures=()
failed() { failures+=("$1"); echo "FAILED: $1"; }

if command -v clang++ >/dev/null; then
  if CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOVALIS_FUZZ=ON \
      -DQUOVALIS_TESTS=OFF >/dev/null &&
    cmake --build build-fuzz -j"$jobs" --target fuzz_numbers fuzz_decoder fuzz_instrument_line \
      fuzz_parameter_file fuzz_reading fuzz_journal fuzz_test_file fuzz_gauging_files; then
    fuzz_seconds=${QUOVALIS_FUZZ_SECONDS:-60}
    for target in numbers decoder instrument_line parameter_file reading journal test_file gauging_files; do
      corpus=$(mktemp -d)
      cp fuzz/corpus/"$target"/* "$corpus"/
      echo "fuzzing $target for ${fuzz_seconds}s"
      if ! LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp build-fuzz/fuzz/fuzz_"$target" \
          -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
        tail -60 "$corpus.log"
        failed "fuzz_$target found a failure; its input is in the log above"
      fi
      rm -rf "$corpus" "$corpus.log"
    done
  else
    failed "the fuzz targets did not build"
  fi
else
  echo "clang++ missing: fuzz targets skipped"
fi

if cmake -S . -B build-long -DCMAKE_BUILD_TYPE=Release -DQUOVALIS_TESTS=ON >/dev/null &&
  cmake --build build-long -j"$jobs" --target long_run_tests throughput_tests meter_pace_tests; then
  (cd build-long && ctest --output-on-failure -L long) || failed "the long runs (build-long)"
else
  failed "the long runs did not build"
fi

if cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUOVALIS_WERROR=ON -DQUOVALIS_SANITIZE=ON \
    -DQUOVALIS_TESTS=ON -DQUOVALIS_BENCH=ON >/dev/null &&
  cmake --build build-test -j"$jobs"; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  (cd build-test && ctest --output-on-failure -j"$jobs" -LE long) || failed "the tests (build-test)"
else
  failed "the test build"
fi

./scripts/windows/test.sh --if-ready || failed "the Windows leg"

if [ ${#failures[@]} -gt 0 ]; then
  echo
  echo "${#failures[@]} stage(s) failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "every stage passed"
