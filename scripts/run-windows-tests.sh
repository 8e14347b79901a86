#!/usr/bin/env bash
# Runs the Windows build's tests (ctest label windows) under Wine on a private Xvfb with openbox
# (scripts/with-xsession.sh; the Win32 back end's tests draw and copy windows): a private prefix in
# the build folder, prepared once, and a persistent wineserver for the run (else every test waits
# seconds for the server to go), stopped afterwards.
# Usage: run-windows-tests.sh <build folder> [ctest arguments...]
set -euo pipefail
if [ -z "${WENDREL_WINE_XSESSION:-}" ]; then
  export WENDREL_WINE_XSESSION=1
  exec bash "$(dirname "$0")/with-xsession.sh" bash "$0" "$@"
fi
build="$(cd "$1" && pwd)"
shift
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver=/usr/lib/wine/wineserver64
# A server left running for this build's prefix (an interrupted run) serves this run too.
"$wineserver" -p 2>/dev/null || true
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The prefix's services start with its first program and outlive it: started here, they do not
# hold a test's output open until ctest gives up on it.
/usr/lib/wine/wine64 wineboot >/dev/null 2>&1 </dev/null
ctest --test-dir "$build" -L windows --output-on-failure "$@"
