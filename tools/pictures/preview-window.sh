#!/usr/bin/env bash
# Composes previews of the main window from the rendered pictures in resources/: the expanded and the
# collapsed window with sample texts in the five text slots, and a sheet of every button picture and
# marker, each at 100 % and magnified to 200 %. Usage: preview-window.sh OUTPUT_DIR [BOARD_PICTURE]
# BOARD_PICTURE, if given, is drawn on the board display the way the program draws the game's board.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUTPUT_DIR [BOARD_PICTURE]" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
res=$root/resources
dest=$1
board=${2:-}
mkdir -p "$dest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Slot texts as the program draws them: black, 13 px Liberation Sans, top-aligned in the slot (baseline 12
# below the slot's top). Arguments: width height then "x top text" triples.
texts() {
  local w=$1 h=$2
  shift 2
  {
    echo "<svg xmlns='http://www.w3.org/2000/svg' width='$w' height='$h'>"
    while [ $# -ge 3 ]; do
      echo "<text x='$1' y='$(($2 + 12))' font-family='Liberation Sans' font-size='13' fill='#000'>$3</text>"
      shift 3
    done
    echo "</svg>"
  } >"$work/texts.svg"
  rsvg-convert "$work/texts.svg" -o "$work/texts.png"
}

# Expanded window: skin, board display contents, buttons (Show Hint hovered), texts.
display=()
if [ -n "$board" ]; then
  # Each axis shrunk on its own to at most 210 x 160, as the display does.
  convert "$board" -resize "$(identify -format '%[fx:min(w,210)]x%[fx:min(h,160)]' "$board")!" "$work/board.png"
  display=("$work/board.png" -geometry +9+12 -composite
           \( "$res/183.png" -transparent white \) -geometry +60+70 -composite
           \( "$res/183.png" -transparent white \) -geometry +150+110 -composite
           \( "$res/165.png" -transparent white \) -geometry +100+40 -composite)
fi
texts 227 328 9 307 "Monitoring game..." 168 307 "00:12:48" 9 190 "Games: 3"
convert "$res/156.png" "${display[@]}" \
  "$res/148.png" -geometry +30+241 -composite "$res/144.png" -geometry +31+274 -composite \
  "$res/150.png" -geometry +128+241 -composite "$res/138.png" -geometry +128+274 -composite \
  "$work/texts.png" -geometry +0+0 -composite "$work/expanded.png"

# Expanded window while AutoPlay runs, with the pointer above a game button on the display.
texts 227 328 9 307 "Playing..." 168 307 "00:00:07" 9 190 "Games: 12" 112 190 "Screen: 3:120,88"
convert "$res/156.png" \( "$res/158.png" -transparent white \) -geometry +68+60 -composite \
  "$res/163.png" -geometry +30+241 -composite "$res/162.png" -geometry +31+274 -composite \
  "$res/154.png" -geometry +128+241 -composite "$res/140.png" -geometry +128+274 -composite \
  "$work/texts.png" -geometry +0+0 -composite "$work/running.png"

# Collapsed window: rows 232 and below of the skin, buttons 232 pixels higher.
texts 227 96 9 75 "Thinking..." 168 75 "01:02:03"
convert "$res/156.png" -crop 227x96+0+232 +repage \
  "$res/163.png" -geometry +30+9 -composite "$res/146.png" -geometry +31+42 -composite \
  "$res/153.png" -geometry +128+9 -composite "$res/142.png" -geometry +128+42 -composite \
  "$work/texts.png" -geometry +0+0 -composite "$work/collapsed.png"

convert -background '#8C959C' "$work/expanded.png" "$work/running.png" "$work/collapsed.png" \
  -bordercolor '#8C959C' -border 8 -gravity North +append "$dest/preview-100.png"
convert "$dest/preview-100.png" -filter point -resize 200% "$dest/preview-200.png"

# Sheet: one row per button set (normal, hover, pressed, disabled), then pointer, frames and icons.
rows=()
for set in "150 151 152 164" "153 154 155 159" "147 148 149 163" "144 145 146 162" "138 139 140 160" "141 142 143 161"; do
  files=()
  for n in $set; do files+=("$res/$n.png"); done
  convert -background '#8C959C' "${files[@]}" -bordercolor '#8C959C' -border 3 +append "$work/row-${#rows[@]}.png"
  rows+=("$work/row-${#rows[@]}.png")
done
convert -background '#8C959C' "$res/158.png" "$res/165.png" "$res/183.png" "$res/128.png" "$res/133.png" "$res/134.png" \
  -bordercolor '#8C959C' -border 3 -gravity Center +append "$work/markers.png"
convert -background '#8C959C' "${rows[@]}" "$work/markers.png" -gravity West -append "$dest/preview-sheet-100.png"
convert "$dest/preview-sheet-100.png" -filter point -resize 200% "$dest/preview-sheet-200.png"
