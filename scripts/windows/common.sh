# Shared by the Windows scripts: where the cross-built Qt lives, and Wine.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${QUOVALIS_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quovalis-win64}
qt_prefix=$cache/qt-6.4.2
toolchain=$root/cmake/mingw-w64-x86_64.cmake
wine=/usr/lib/wine/wine64
jobs=$(nproc)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else echo "needs root for: $*" >&2; return 1; fi
}

# Installs the Debian packages named, only those missing.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

toolchain_ready() { [ -x "$qt_prefix/bin/qt-cmake" ] && [ -f "$qt_prefix/.quovalis-complete" ]; }
