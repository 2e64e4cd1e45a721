#!/usr/bin/env bash
# Makes the Windows packages in build-package/: Quovalis-<version>-win64.zip (runs from any
# folder) and Quovalis-<version>-setup.exe (NSIS installer for the current user). The program
# comes from build.sh's build; the guide and the example instruments, the same on every system,
# from a native Release build (build-package/native). Both are then checked under Wine
# (check-package.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

start=$SECONDS
need_packages nsis zip qt6-translations-l10n
"$root/scripts/windows/build.sh" Quovalis
build=${QUOVALIS_WIN_BUILD:-$root/build-win64}
out=$root/build-package
native=$out/native
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DQUOVALIS_TESTS=OFF >/dev/null
cmake --build "$native" --parallel "$jobs" --target Quovalis help_pdf >/dev/null
version=$(sed -n 's/^project(Quovalis VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

name=Quovalis-$version-win64
stage=$out/$name
rm -rf "$stage"
mkdir -p "$stage/translations" "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/Quovalis.exe" "$build/src/Quovalis.exe"
cp "$native/src/Quovalis_help.pdf" "$native/src/Quovalis.ini0" "$root/packaging/windows/quovalis.ico" "$stage/"
mv "$stage/quovalis.ico" "$stage/Quovalis.ico"
sed "s/@VERSION@/$version/; s/\$/\r/" "$root/packaging/windows/LISEZMOI.txt" >"$stage/LISEZMOI.txt"
cp /usr/share/qt6/translations/qtbase_fr.qm "$stage/translations/"
qt_src=$(ls -d "$cache"/src/qt6-base-*/ | head -1)
for licence in LGPL-3.0-only GPL-2.0-only GPL-3.0-only; do
  [ -f "$qt_src/LICENSES/$licence.txt" ] && cp "$qt_src/LICENSES/$licence.txt" "$stage/licences/Qt-$licence.txt"
done
cp "$qt_src/debian/copyright" "$stage/licences/Qt-debian-copyright.txt"

rm -f "$out/$name.zip"
(cd "$out" && zip -qr "$name.zip" "$name")
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DOUTFILE="$out/Quovalis-$version-setup.exe" "$root/packaging/windows/quovalis.nsi"
ls -l "$out/$name.zip" "$out/Quovalis-$version-setup.exe"
echo "Packages made in $((SECONDS - start)) s"
"$root/scripts/windows/check-package.sh"
