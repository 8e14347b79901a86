#!/usr/bin/env bash
# The program's CPU time over a period of monitoring the stand-in game, as a share of one core.
# Both run under a private Xvfb (screen WxH) and openbox; the game's window fills the screen with
# the game at 100 % in its middle, as a maximised browser shows it.
# Usage: [SETTINGS_INI=text] scripts/measure-watching-cpu.sh [build folder] [seconds] [WxH]
set -euo pipefail
build_dir=${1:-build/release}
seconds=${2:-60}
size=${3:-3840x2160}
width=${size%x*}
height=${size#*x}
program="$build_dir/app/gui/orvane-wendrel"
orchal="$build_dir/sim/orchal"
[ -x "$program" ] && [ -x "$orchal" ] || { echo "build $program and $orchal first" >&2; exit 2; }

display=""
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; wait "${pids[$i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# openbox frames a fixed-size window with 1 pixel left and right, 20 above and 1 below.
DISPLAY=$display "$orchal" --width $((width - 2)) --height $((height - 21)) --log "$work/orchal.jsonl" &
pids+=($!)
sleep 2
# A private copy, so that the ini file beside it is this run's own; SETTINGS_INI, when set, is
# that file's text (e.g. "[GENERAL]\nAlwaysHint:=0\n" for a board display that does not blink).
cp "$program" "$work/orvane-wendrel"
[ -n "${SETTINGS_INI:-}" ] && printf '%b' "$SETTINGS_INI" >"$work/Kestavo.ini"
(cd "$work" && DISPLAY=$display exec ./orvane-wendrel >"$work/program.log" 2>&1) &
program_pid=$!
pids+=("$program_pid")
sleep 1
[ -e "/proc/$program_pid/stat" ] || { echo "the program did not start" >&2; cat "$work/program.log" >&2; exit 1; }

# Time to find the window and lock the game area (the quarter search runs one tick in six).
sleep 10
# CPU time of all the program's threads in nanoseconds (the scheduler's own count, exact to the
# nanosecond, unlike the clock ticks of /proc/PID/stat).
cpu() { cat /proc/"$program_pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }
start=$(cpu)
sleep "$seconds"
end=$(cpu)
[ -n "${SNAPSHOT_PNG:-}" ] && DISPLAY=$display import -window root "$SNAPSHOT_PNG" 2>/dev/null || true
awk -v used=$((end - start)) -v s="$seconds" -v size="$size" \
  'BEGIN { printf "%s: %.3f s of CPU in %d s of monitoring = %.3f %% of one core\n", size, used / 1e9, s, 100 * used / 1e9 / s }'
