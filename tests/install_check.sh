#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed program finds its
# example file and guide there and keeps its settings in the XDG folder.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/prefix" >/dev/null
for f in bin/Quovalis share/quovalis/Quovalis.ini0 share/quovalis/Quovalis_help.pdf \
         share/applications/quovalis.desktop share/icons/hicolor/scalable/apps/quovalis.svg; do
  [ -e "$root/prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
out=$(env -u QUOVALIS_HOME XDG_CONFIG_HOME="$root/xdg" ASAN_OPTIONS=detect_leaks=0 "$root/prefix/bin/Quovalis" --paths)
echo "$out"
grep -qx "configuration: $root/xdg/Quovalis" <<<"$out" || { echo "settings not in the XDG folder"; exit 1; }
grep -qx "example:       $root/prefix/share/quovalis/Quovalis.ini0" <<<"$out" || { echo "example not found"; exit 1; }
grep -qx "guide:         $root/prefix/share/quovalis/Quovalis_help.pdf" <<<"$out" || { echo "guide not found"; exit 1; }
# Started by run.sh (through scripts/start.sh), the built program keeps its settings in the
# user's folder too, never beside the build.
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(env -u QUOVALIS_HOME HOME="$root/home" XDG_CONFIG_HOME= ASAN_OPTIONS=detect_leaks=0 \
      "$src/scripts/start.sh" "$build/src/Quovalis" --paths)
echo "$out"
grep -qx "configuration: $root/home/.config/Quovalis" <<<"$out" || { echo "run.sh: settings not in the user's folder"; exit 1; }
out=$(env -u QUOVALIS_HOME HOME="$root/home" XDG_CONFIG_HOME="$root/xdg" ASAN_OPTIONS=detect_leaks=0 \
      "$src/scripts/start.sh" "$build/src/Quovalis" --paths)
grep -qx "configuration: $root/xdg/Quovalis" <<<"$out" || { echo "run.sh: XDG_CONFIG_HOME not followed"; exit 1; }
# Read whole before grep: a grep that stops at its match would end the writer on a broken pipe.
version=$("$root/prefix/bin/Quovalis" --version)
grep -q '^Quovalis 3.9$' <<<"$version"
help=$("$root/prefix/bin/Quovalis" --help)
grep -q '^Usage: Quovalis' <<<"$help"
echo "2 passed, 0 failed"
