#!/usr/bin/env bash
# Runs a command on a private Xvfb (1280 x 1024, 24 bits) with openbox, on the first free display
# from :90 upward, and stops both afterwards: the Windows build's tests run under Wine on it.
# Usage: with-xsession.sh <command> [arguments...]
set -euo pipefail
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
openbox_pid=
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
openbox_pid=$!
"$@"
