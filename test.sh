#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings as errors, ASan and UBSan) in
# build-test/ and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUOVALIS_WERROR=ON -DQUOVALIS_SANITIZE=ON \
  -DQUOVALIS_TESTS=ON -DQUOVALIS_BENCH=ON >/dev/null
cmake --build build-test -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
set +e
(cd build-test && ctest --output-on-failure -j"$(nproc)")
status=$?
exit $status
