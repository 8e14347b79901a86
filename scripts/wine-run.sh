#!/usr/bin/env bash
# Runs a Windows program under Wine's 64-bit loader with a private prefix: $WINEPREFIX when set,
# else build/windows/wineprefix of this checkout. Usage: wine-run.sh <program.exe> [arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/windows/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No dialogs offering the Mono and Gecko installers when the prefix is created.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"
exec /usr/lib/wine/wine64 "$@"
