#!/usr/bin/env bash
# Takes the README's screenshots: the main window expanded (the game found, the move shown) and
# collapsed, the options dialog, the About box and the bug-report window. The program and the
# stand-in game run on a private Xvfb with openbox; the windows are opened with xdotool through
# the buttons and the menu bar, and each is captured with its frame by ImageMagick's import.
#   scripts/take-screenshots.sh [build-dir] [output-dir]     (defaults: build/release docs)
set -euo pipefail

build=${1:-build/release}
out=${2:-docs}
program="$build/app/gui/orvane-wendrel"
game="$build/sim/orchal"
for f in "$program" "$game"; do
  [ -x "$f" ] || { echo "missing $f: build first (make release)" >&2; exit 1; }
done
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

number=91
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1

# A private copy, so that the ini file beside it is a fresh one.
cp "$program" "$work/"
"$game" --seed 3 --slots 2 --x 10 --y 30 >/dev/null 2>&1 & pids+=($!)
(cd "$work" && exec ./orvane-wendrel >/dev/null 2>&1) & pids+=($!)
main=$(xdotool search --sync --name "Orvane Wendrel 4.4" | head -1)
sleep 4  # the game found, the status settled

left=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')

# Opens menu number $1 of the menu bar (0 Options, 1 Rooms, 2 Help), walks to item $2 with the
# arrow keys and chooses it.
choose() {
  xdotool mousemove $((left + 20)) $((top + 12)) click 1
  sleep 0.4
  for _ in $(seq "$1"); do xdotool key Right; done
  for _ in $(seq 0 "$2"); do xdotool key Down; done
  xdotool key Return
  xdotool mousemove 2 1000
}

# Captures the window titled $1, with its frame, into $2, then closes it with Escape.
capture() {
  local window
  window=$(xdotool search --sync --name "^$1\$" | head -1)
  sleep 1
  import -window "$window" -frame "$out/$2"
  xdotool windowactivate --sync "$window" key Escape
  sleep 0.5
  echo "wrote $out/$2"
}

# The main window, then collapsed (the Collapse button's centre: 128 + 35, 274 + 15 in the client
# area, which starts below the menu bar), then expanded again.
menubar=$(( $(xwininfo -id "$main" | awk '/Height:/ {print $2}') - 328 ))
import -window "$main" -frame "$out/main-window.png" && echo "wrote $out/main-window.png"
xdotool mousemove $((left + 163)) $((top + menubar + 289)) click 1 mousemove 2 1000
sleep 1
import -window "$main" -frame "$out/main-window-collapsed.png" && echo "wrote $out/main-window-collapsed.png"
xdotool mousemove $((left + 163)) $((top + menubar + 57)) click 1 mousemove 2 1000
sleep 1

choose 0 0 && capture "Program options" options-dialog.png
choose 2 0 && capture "About Orvane Wendrel" about-box.png
choose 2 3 && capture "Send Bug Report" bug-report.png
