#!/usr/bin/env bash
# Checks the installer as an operator meets it, under Wine, in a prefix of its own, on a
# virtual screen (Xvfb) with the real windows:
#  - the installer puts the program, the guide and the Start-menu entries where it says, and
#    nothing anywhere else;
#  - the installed program starts, runs a whole demo test driven by its keys (F6 Start, F7
#    tracing, F9 Stop + save) and writes the file;
#  - it reads a recorded slug from COM7 (a pseudo-terminal played at 9600 baud by
#    tests/windows/pty_meter.cpp) and saves every reading as the meter sent it;
#  - the zip runs from where it is unpacked, finding its guide and example beside it;
#  - the uninstaller removes all it installed and leaves the settings.
# Run scripts/windows/package.sh first. QUOVALIS_CHECK_KEEP=1 keeps the prefix and the files.
set -euo pipefail
source "$(dirname "$0")/common.sh"

version=$(sed -n 's/^project(Quovalis VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup=$root/build-package/Quovalis-$version-setup.exe
[ -f "$setup" ] || { echo "No installer in build-package/: run scripts/windows/package.sh first." >&2; exit 1; }
need_packages wine64 xvfb xauth xdotool g++ unzip
start=$SECONDS

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  [ -f "$work/meter/quit" ] || touch "$work/meter/quit" 2>/dev/null || true
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "${QUOVALIS_CHECK_KEEP:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap finish EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
c=$WINEPREFIX/drive_c
user=$(ls "$c/users" | grep -v '^Public$' | head -1)
inst=$c/users/$user/AppData/Local/Programs/Quovalis
menu="$c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quovalis"
settings=$c/users/$user/AppData/Roaming/Quovalis

# --- install: exactly its files, nothing elsewhere
(cd "$c" && find . -type f | sort) >"$work/before"
"$wine" "$setup" /S
/usr/lib/wine/wineserver -w
(cd "$c" && find . -type f | sort) >"$work/after"
comm -13 "$work/before" "$work/after" >"$work/added"
for f in Quovalis.exe Quovalis_help.pdf Quovalis.ini0 Quovalis.ico LISEZMOI.txt Desinstaller.exe \
  translations/qtbase_fr.qm; do
  [ -f "$inst/$f" ] || fail "$f not installed"
done
for f in Quovalis.lnk "Guide de Quovalis.lnk" "Désinstaller Quovalis.lnk"; do
  [ -f "$menu/$f" ] || fail "Start-menu entry $f missing"
done
if grep -v -e "^./users/$user/AppData/Local/Programs/Quovalis/" \
  -e "^./users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quovalis/" "$work/added"; then
  fail "the installer wrote the files above outside its folders"
fi
echo "installed: $(wc -l <"$work/added") files, all in the program's folder and its Start-menu folder"
exe_version=$("$wine" "$inst/Quovalis.exe" --version | tr -d '\r')
[ "$exe_version" = "Quovalis $version" ] || fail "--version says '$exe_version'"
# Wine's desktop process, started without a screen so far, must end before the windows come.
/usr/lib/wine/wineserver -w

# --- settings of a first test: the example instruments, a working folder, no editor opened,
# and the decimal point of Wine's English Windows (else the program asks which to use)
mkdir -p "$settings" "$c/mesures"
settings_for() { # demo (true/false), the instrument table's "rep hms" of row 1
  sed "4s/.*/1,x,WTW3430,COM7,9600,1,conductivit\xE9,750,700,50,\"0,100,255\",7,Cond,espace,2,$2\r/" \
    "$inst/Quovalis.ini0" >"$settings/Quovalis.ini"
  printf '%s\r\n' "C:/mesures/" "$1" 0 "0,255,0" "255,255,255" true 1 false 5 500 1 Forage1 false \
    false false false "" 0 true "µ=0;m=3;k=1;F=3" "traçage => t0" 1.02 | iconv -f UTF-8 -t CP1252 \
    >"$settings/Quovalis.prm"
  for _ in $(seq 23 30); do printf '\r\n' >>"$settings/Quovalis.prm"; done
  rm -f "$settings/Quovalis.journal" "$settings/Quovalis.lock"
  rm -f "$c"/mesures/*.txt
}
sed -n 4p "$inst/Quovalis.ini0" | grep -q '^1,x,WTW3430,COM7,9600,' || fail "the example's first row changed"

# The program on the virtual screen: its main window found, then keys pressed in it.
on_screen() {
  "$wine" "$inst/Quovalis.exe" >"$work/program.log" 2>&1 &
  disown
  local window
  window=$(timeout 60 xdotool search --sync --name "^Quovalis  $version" | head -1) ||
    fail "no main window; the program said: $(cat "$work/program.log")"
  sleep 2
  xdotool windowfocus --sync "$window"
  for step in "$@"; do
    case $step in
      wait:*) sleep "${step#wait:}" ;;
      play) mv "$work/meter/go.tmp" "$work/meter/go" ;; # the meter starts after the port is opened
      meter) while [ ! -f "$work/meter/done" ]; do sleep 0.2; done; sleep 2 ;;
      *) xdotool key --clearmodifiers "$step" ;;
    esac
  done
}
saved_file() {
  for _ in $(seq 1 100); do
    local f
    f=$(ls "$c"/mesures/*_enreg_*.txt 2>/dev/null | head -1)
    [ -n "$f" ] && { sleep 1; echo "$f"; return 0; }
    sleep 0.3
  done
  return 1
}

# A virtual screen of a field laptop's size.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

# --- a whole demo test
settings_for true :
{ on_screen F6 wait:6 F7 wait:6 F9 && saved_file >"$work/demo"; } || fail "the demo test saved no file"
/usr/lib/wine/wineserver -k 2>/dev/null || true
demo=$(cat "$work/demo")
lines=$(($(wc -l <"$demo") - 1))
count=$(basename "$demo" | sed -n "s/.* \([0-9]*\)_enreg_.*/\1/p")
[ "$lines" -gt 10 ] && [ "$lines" = "$count" ] || fail "demo file $demo: $lines readings, $count in its name"
head -1 "$demo" | iconv -f CP1252 -t UTF-8 | grep -q "^Forage1-heure-DEMO" || fail "demo file header: $(head -1 "$demo")"
echo "demo test: $(basename "$demo"), $lines readings"

# --- a recorded slug read from COM7 at 9600 baud, line mode
mkdir -p "$work/meter"
g++ -O2 -o "$work/pty_meter" "$root/tests/windows/pty_meter.cpp" -lutil
"$work/pty_meter" "$work/meter" "$WINEPREFIX/dosdevices/com7" >/dev/null &
recording=$root/tests/e2e/data/wtw_slug_lines.txt
{
  printf '9600 0 3000\n%s\n' "$(stat -c %s "$recording")"
  cat "$recording"
} >"$work/meter/go.tmp"
settings_for false ::
{ on_screen F6 play meter F9 && saved_file >"$work/slug"; } || fail "the slug read from COM7 saved no file"
/usr/lib/wine/wineserver -k 2>/dev/null || true
slug=$(cat "$work/slug")
# Each reading as sent: the meter's time and its conductivity.
tr -d '\r' <"$recording" | LC_ALL=C awk -F';' 'NF > 8 { printf "%s\t%.3f\n", $4, $5 }' >"$work/sent"
tr -d '\r' <"$slug" | LC_ALL=C awk -F'\t' 'NR > 1 { v = $5; gsub(/ /, "", v); sub(/,/, ".", v); printf "%s\t%.3f\n", $1, v }' \
  >"$work/got"
diff "$work/sent" "$work/got" >/dev/null || { diff "$work/sent" "$work/got" | head; fail "readings differ from the recording"; }
echo "slug from COM7: $(wc -l <"$work/got") readings, each as the meter sent it"

# --- the zip: runs from wherever it is unpacked, its guide and example found beside it
zip=$root/build-package/Quovalis-$version-win64.zip
(cd "$c" && unzip -q "$zip")
paths=$("$wine" "C:\\Quovalis-$version-win64\\Quovalis.exe" --paths | tr -d '\r')
grep -q "^guide: *C:/Quovalis-$version-win64/Quovalis_help.pdf$" <<<"$paths" || fail "zip's guide not found beside: $paths"
grep -q "^example: *C:/Quovalis-$version-win64/Quovalis.ini0$" <<<"$paths" || fail "zip's example not beside: $paths"
echo "zip: runs from C:\\Quovalis-$version-win64, guide and example beside it"

# --- uninstall: all it installed goes, the settings stay
"$wine" "$inst/Desinstaller.exe" /S
/usr/lib/wine/wineserver -w
sleep 2 # the uninstaller finishes from a copy of itself
[ ! -e "$inst" ] || fail "left after uninstall: $(find "$inst")"
[ ! -e "$menu" ] || fail "Start-menu folder left after uninstall"
[ -f "$settings/Quovalis.prm" ] || fail "the uninstaller removed the settings"
echo "uninstalled: program and Start-menu folder removed, settings kept"
echo "Package checked under Wine in $((SECONDS - start)) s"
