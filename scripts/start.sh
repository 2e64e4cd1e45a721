#!/usr/bin/env bash
# Starts a built Quovalis as an installed one runs: its settings in the user's folder
# (${XDG_CONFIG_HOME:-~/.config}/Quovalis), not beside the build. QUOVALIS_HOME, when set, wins.
# Usage: scripts/start.sh PROGRAM [ARGUMENTS…]
set -euo pipefail
program=$1
shift
export QUOVALIS_HOME="${QUOVALIS_HOME:-${XDG_CONFIG_HOME:-$HOME/.config}/Quovalis}"
exec "$program" "$@"
