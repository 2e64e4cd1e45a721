#!/usr/bin/env bash
# Builds Quovalis.exe and the Windows test programs against the Qt that build-qt.sh cached,
# in build-win64/ (or $QUOVALIS_WIN_BUILD); with arguments, only the targets named. The tests
# run under Wine through ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if ! toolchain_ready; then
  echo "No Qt for Windows in $qt_prefix: run scripts/windows/build-qt.sh first." >&2
  exit 1
fi
need_packages g++-mingw-w64-x86-64-posix ninja-build googletest
build=${QUOVALIS_WIN_BUILD:-$root/build-win64}
start=$SECONDS
# The toolchain file is named again: the cached Qt may have been built from another checkout.
"$qt_prefix/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DQUOVALIS_WERROR=ON \
  -DQUOVALIS_TESTS="${QUOVALIS_WIN_TESTS:-ON}" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
echo "Windows build in $build: $((SECONDS - start)) s"
