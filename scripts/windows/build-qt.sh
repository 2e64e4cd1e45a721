#!/usr/bin/env bash
# Builds Qt 6.4.2's qtbase for 64-bit Windows, static, from Debian's own source package, once,
# into a cache outside the checkout ($QUOVALIS_WIN_CACHE, else ~/.cache/quovalis-win64).
# Everything comes from the Debian archive the machine already uses. Qt Test is kept: the
# Windows tests use it as the Linux ones do.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if toolchain_ready; then
  echo "Qt for Windows is ready in $qt_prefix"
  exit 0
fi
start=$SECONDS

need_packages g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build dpkg-dev cmake qt6-base-dev \
  qt6-base-dev-tools perl

# The source package comes from the same archive and suites as the binaries apt already uses.
if ! apt-cache showsrc qt6-base >/dev/null 2>&1 || [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/quovalis-deb-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/quovalis-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
fi

mkdir -p "$cache/src"
cd "$cache/src"
if [ ! -d qt6-base-6.4.2+dfsg ]; then
  apt-get source -qq qt6-base
fi
src=$(ls -d "$cache"/src/qt6-base-*/ | head -1)
echo "source unpacked in $src ($((SECONDS - start)) s)"

# Qt's own toolchain file names ours by its absolute path: a copy in the cache outlives the
# checkout that built it.
cp "$toolchain" "$cache/mingw-w64-x86_64.cmake"
build=$cache/build-qt
rm -rf "$build" "$qt_prefix"
mkdir -p "$build"
cd "$build"
configure_start=$SECONDS
"$src/configure" -prefix "$qt_prefix" -release -static -static-runtime -qt-host-path /usr \
  -nomake tests -nomake examples -no-opengl -no-dbus -no-icu -no-zstd -qt-zlib -qt-libpng \
  -no-libjpeg -no-gif -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
  -no-feature-network -no-feature-sql -no-feature-xml \
  -no-feature-concurrent -no-feature-printsupport -no-feature-vulkan \
  -no-feature-tabletevent -no-feature-androiddeployqt \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$cache/configure.log" 2>&1 ||
  { tail -40 "$cache/configure.log"; exit 1; }
echo "configured in $((SECONDS - configure_start)) s"

build_start=$SECONDS
cmake --build . --parallel "$jobs" >"$cache/build.log" 2>&1 || { tail -40 "$cache/build.log"; exit 1; }
echo "built in $((SECONDS - build_start)) s"
cmake --install . >"$cache/install.log" 2>&1
cd "$cache"
rm -rf "$build"
touch "$qt_prefix/.quovalis-complete"
echo "Qt for Windows installed in $qt_prefix ($(du -sh "$qt_prefix" | cut -f1)) in $((SECONDS - start)) s"
