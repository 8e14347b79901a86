#!/usr/bin/env bash
# Checks the main window's pictures in resources/: each has its size, is an 8-bit RGB PNG (colour type 2)
# with no chunks but IHDR, IDAT and IEND (nothing that could alter its colours when decoded); the pictures
# drawn with transparency have exact white around their shapes and no near-white pixel; the buttons'
# corners are the skin's pixels at their place. Prints one line per fault and exits 1 if there was one.
set -euo pipefail

res=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/resources
faults=0
fault() { echo "$1: $2"; faults=$((faults + 1)); }

# chunk_types FILE: the chunk types of a PNG file, in order.
chunk_types() {
  local file=$1 at=8 size length
  size=$(stat -c %s "$file")
  while [ "$at" -lt "$size" ]; do
    length=$(od -An -tu1 -j"$at" -N4 "$file" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
    printf '%s ' "$(dd if="$file" bs=1 skip=$((at + 4)) count=4 status=none)"
    at=$((at + length + 12))
  done
}

# pixel FILE X Y: the pixel's colour as six hex digits.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }

check() {
  local number=$1 size=$2 file=$res/$1.png
  [ -f "$file" ] || { fault "$number" "missing"; return; }
  [ "$(identify -format %wx%h "$file")" = "$size" ] || fault "$number" "size is not $size"
  [ "$(od -An -tu1 -j24 -N2 "$file" | tr -s ' ')" = " 8 2" ] || fault "$number" "not an 8-bit RGB PNG"
  [ "$(chunk_types "$file")" = "IHDR IDAT IEND " ] || fault "$number" "chunks: $(chunk_types "$file")"
}

# Transparent colour: exact white in a corner and no pixel whose channels are all 230 or more but not 255.
check_keyed() {
  local number=$1 file=$res/$1.png near
  [ "$(pixel "$file" 0 0)" = FFFFFF ] || fault "$number" "corner is not exact white"
  near=$(convert "$file" -fx 'min(r,min(g,b)) >= 230/255 && r + g + b < 3' -format '%[fx:round(mean*w*h)]' info:)
  [ "$near" = 0 ] || fault "$number" "$near near-white pixels"
}

check 156 227x328
for number in 138 139 140 141 142 143 144 145 146 147 148 149 150 151 152 153 154 155 159 160 161 162 163 164; do
  check "$number" 71x30
done
for number in 158 165 183 128 133 134; do
  case $number in
    158) check "$number" 23x23 ;; 165 | 183) check "$number" 14x16 ;; 128) check "$number" 48x48 ;; *) check "$number" 16x16 ;;
  esac
  check_keyed "$number"
done

# Each button set's top-left corner is the skin under it: AutoPlay and Stop at (128, 241), Play Hint at
# (31, 274), Show Hint at (30, 241), Collapse and Expand at (128, 274).
for placed in "150 128 241" "153 128 241" "144 31 274" "147 30 241" "138 128 274" "141 128 274"; do
  read -r number x y <<<"$placed"
  [ "$(pixel "$res/$number.png" 0 0)" = "$(pixel "$res/156.png" "$x" "$y")" ] || fault "$number" "corner differs from the skin"
done

[ "$faults" -eq 0 ] || exit 1
