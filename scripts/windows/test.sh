#!/usr/bin/env bash
# The Windows leg of the tests: builds Qt for Windows when it is missing (build-qt.sh), then
# Quovalis.exe and the test programs (build.sh), and runs them under Wine, the serial tests
# against a pseudo-terminal that Wine shows as COM7 (tests/windows/pty_meter.cpp).
set -euo pipefail
source "$(dirname "$0")/common.sh"

[ "${1:-}" = "--if-ready" ] && ! toolchain_ready && {
  echo "Windows leg skipped: no Qt for Windows in $qt_prefix (scripts/windows/build-qt.sh builds it once)."
  exit 0
}
"$root/scripts/windows/build-qt.sh"
need_packages wine64 g++
"$root/scripts/windows/build.sh"
build=${QUOVALIS_WIN_BUILD:-$root/build-win64}

start=$SECONDS
export WINEPREFIX=${QUOVALIS_WINEPREFIX:-$cache/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands a Windows program the variables named WINE<name> as <name>.
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init >/dev/null 2>&1 || true
  echo "Wine prefix made in $WINEPREFIX: $((SECONDS - start)) s"
fi
/usr/lib/wine/wineserver -p 2>/dev/null || true
# Wine's own services start with the first program and keep its output open: started here,
# they hold no test's output (ctest would wait for them).
"$wine" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true

meter_dir=$(mktemp -d)
g++ -O2 -o "$meter_dir/pty_meter" "$root/tests/windows/pty_meter.cpp" -lutil
mkdir -p "$WINEPREFIX/dosdevices"
"$meter_dir/pty_meter" "$meter_dir" "$WINEPREFIX/dosdevices/com7" &
meter=$!
stop_meter() {
  touch "$meter_dir/quit"
  wait "$meter" 2>/dev/null || true
  rm -rf "$meter_dir"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap stop_meter EXIT
export QUOVALIS_WINE_METER="Z:${meter_dir//\//\\}"

set +e
(cd "$build" && ctest --output-on-failure -j"$jobs" -LE long --timeout 900)
status=$?
echo "Windows tests under Wine: $((SECONDS - start)) s"
exit $status
