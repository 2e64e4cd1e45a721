#!/usr/bin/env bash
# Installs what is missing, builds a Release build under build/ and starts Quovalis with its
# settings in the user's folder, as the installed program keeps them.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quovalis needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  exit 1
fi

./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUOVALIS_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./scripts/start.sh ./build/src/Quovalis "$@"
