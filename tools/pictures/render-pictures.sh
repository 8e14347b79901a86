#!/usr/bin/env bash
# Renders the main window's pictures, resources/<number>.png, from their SVG sources in resources/src/:
# the skin, the 24 button pictures (one template, laid over the skin at each button's place), the pointer,
# the two tile frames and the three icons. Every result is a 24-bit RGB PNG without alpha and without
# gamma or colour chunks, so it decodes to exactly the colours drawn. In the pictures drawn with
# transparency (pointer, frames, icons) exact white is the transparent colour; their edges are blended
# towards a dark tone and cut at half coverage, so no near-white pixel is left around a shape.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and the Liberation fonts: scripts/install-deps.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
src=$root/resources/src
out=$root/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# write_rgb IN OUT: flatten onto white and write a plain 24-bit RGB PNG.
write_rgb() {
  convert "$1" -background white -alpha remove -alpha off -strip \
    -define png:exclude-chunks=bKGD,cHRM,gAMA,iCCP,sRGB,tIME,zTXt,tEXt PNG24:"$2"
}

# write_keyed IN OUT EDGE: for pictures whose white is transparent. Pixels covered at least half are kept,
# with their partial coverage blended towards EDGE; all others become exact white.
write_keyed() {
  convert \( "$1" -background "$3" -alpha remove \) \( "$1" -alpha extract -threshold 50% \) \
    -alpha off -compose CopyOpacity -composite "$work/keyed.png"
  write_rgb "$work/keyed.png" "$2"
}

# fill TEMPLATE OUT NAME=VALUE...: copies a template with its @NAME@ fields replaced.
fill() {
  local template=$1 target=$2 expr=()
  shift 2
  for pair in "$@"; do expr+=(-e "s|@${pair%%=*}@|${pair#*=}|g"); done
  sed "${expr[@]}" "$template" >"$target"
}

# The skin first: the buttons take their background from it.
rsvg-convert "$src/156-skin.svg" -o "$work/skin.png"
write_rgb "$work/skin.png" "$out/156.png"

# Button colours per kind: face top, face bottom, border, glow; for normal, hover and pressed.
declare -A colours=(
  [teal.normal]="#3BA3AB #27808A #1C5F67 #000000"
  [teal.hover]="#52BCC3 #3196A0 #21707A #7FD8DC"
  [teal.pressed]="#1F6971 #2A7E88 #174E55 #000000"
  [red.normal]="#E0624F #BF3F31 #8F2A20 #000000"
  [red.hover]="#F07B66 #D24E3E #A0342A #FFAE9E"
  [red.pressed]="#9E3427 #B9463A #77231A #000000"
  [slate.normal]="#6F828F #52636E #3C4A53 #000000"
  [slate.hover]="#8598A5 #63757F #46565F #B8CCD8"
  [slate.pressed]="#46555F #576771 #333F47 #000000"
)
disabled="#D8DEE3 #C7CED4 #A9B3BB #000000"
# Per state: glow, drop shadow, top highlight, inner shadow opacities, label shift, label colour, label
# shadow colour and opacity.
declare -A looks=(
  [normal]="0 0.18 0.28 0 0 #FFFFFF #0B1A22 0.35"
  [hover]="0.55 0.18 0.38 0 0 #FFFFFF #0B1A22 0.35"
  [pressed]="0 0 0 0.22 1 #F2F6F8 #0B1A22 0.35"
  [disabled]="0 0.08 0.45 0 0 #8A959E #FFFFFF 0.7"
)

# button FIRST_NUMBERS LABEL KIND X Y: the four pictures normal, hover, pressed, disabled of one set.
button() {
  local numbers=($1) label=$2 kind=$3 x=$4 y=$5 states=(normal hover pressed disabled) i
  convert "$work/skin.png" -crop "71x30+$x+$y" +repage "$work/under.png"
  for i in 0 1 2 3; do
    local state=${states[$i]} palette look
    if [ "$state" = disabled ]; then palette=($disabled); else palette=(${colours[$kind.$state]}); fi
    look=(${looks[$state]})
    fill "$src/button.svg.in" "$work/button.svg" LABEL="$label" \
      TOP="${palette[0]}" BOTTOM="${palette[1]}" BORDER="${palette[2]}" GLOW="${palette[3]}" \
      GLOW_OPACITY="${look[0]}" SHADOW_OPACITY="${look[1]}" HIGHLIGHT_OPACITY="${look[2]}" \
      INSET_OPACITY="${look[3]}" SHIFT="${look[4]}" LABEL_COLOUR="${look[5]}" \
      LABEL_SHADOW="${look[6]}" LABEL_SHADOW_OPACITY="${look[7]}"
    rsvg-convert "$work/button.svg" -o "$work/button.png"
    convert "$work/under.png" "$work/button.png" -compose Over -composite "$work/composed.png"
    write_rgb "$work/composed.png" "$out/${numbers[$i]}.png"
  done
}

button "150 151 152 164" "Autoplay" teal 128 241
button "153 154 155 159" "Stop" red 128 241
button "144 145 146 162" "Play Hint" teal 31 274
button "147 148 149 163" "Show Hint" teal 30 241
button "138 139 140 160" "Collapse" slate 128 274
button "141 142 143 161" "Expand" slate 128 274

# Pictures drawn with transparency.
rsvg-convert "$src/158-pointer.svg" -o "$work/158.png"
write_keyed "$work/158.png" "$out/158.png" "#7E0E08"
fill "$src/frame.svg.in" "$work/frame.svg" DARK="#8A130C" BRIGHT="#F2291C"
rsvg-convert "$work/frame.svg" -o "$work/165.png"
write_keyed "$work/165.png" "$out/165.png" "#8A130C"
fill "$src/frame.svg.in" "$work/frame.svg" DARK="#0B3778" BRIGHT="#2B7BF0"
rsvg-convert "$work/frame.svg" -o "$work/183.png"
write_keyed "$work/183.png" "$out/183.png" "#0B3778"
rsvg-convert "$src/128-icon.svg" -o "$work/128.png"
write_keyed "$work/128.png" "$out/128.png" "#5E5234"
rsvg-convert "$src/133-sound.svg" -o "$work/133.png"
write_keyed "$work/133.png" "$out/133.png" "#243843"
rsvg-convert "$src/134-browse.svg" -o "$work/134.png"
write_keyed "$work/134.png" "$out/134.png" "#8F5E10"

# Sizes, format, transparent white and the buttons' corners.
"$root/tools/pictures/check-pictures.sh"
