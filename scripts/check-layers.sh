#!/bin/bash
# Checks that the source folders form layers: a file may include headers of its own folder and of
# folders in lower layers only, never of a folder in its own layer or above. Tests and benchmarks
# sit on top and are not checked; a product folder missing from the table is an error, so that a
# new folder gets its place. docs/architecture.md describes the layers.
#
#   scripts/check-layers.sh [source folder]     (default: the folder above this script)
#
# Prints each include that goes the wrong way and exits with status 1 when there is one.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# folder  layer (a folder's subfolders belong to it unless listed themselves)
layers='
util            0
imaging         1
platform        2
platform/memory 3
platform/x11    3
platform/win32  3
input           3
xsession        3
settings        4
solver          4
sim             4
recognition     5
ui              5
tools           5
app             6
ui/wx           6
settings/wx     7
wiring          7
app/gui         8
demo            9
tests           10
bench           10
'

find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's#^\./##' | sort |
while read -r file; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | sed "s#^#$file #"
done |
awk -v table="$layers" '
    BEGIN {
        n = split(table, rows, "\n")
        for (i = 1; i <= n; i++) if (split(rows[i], f, " ") == 2) layer[f[1]] = f[2]
    }
    # The listed folder that holds `path`: the longest listed prefix of its folder.
    function home(path,    dir) {
        dir = path
        while (sub("/[^/]*$", "", dir)) if (dir in layer) return dir
        return ""
    }
    {
        from = home($1)
        if (from == "") {
            if (!($1 in unplaced)) print $1 ": folder without a layer"
            unplaced[$1] = 1
            bad = 1
            next
        }
        if (from == "tests" || from == "bench") next
        to = home($2)
        if (to == "" || to == from) next
        if (layer[to] >= layer[from]) {
            print $1 ": includes " $2 " (" from " is layer " layer[from] ", " to " is layer " layer[to] ")"
            bad = 1
        }
    }
    END { exit bad }
'
