#!/usr/bin/env bash
# Runs the layer check on the small source trees in layers/: each case gives a tree, the exit
# status, and the start of every line the check must report for it (file:line and the rule); it
# must report nothing else.
# Usage: check_layers_test.sh PATH_TO_CHECK_LAYERS
set -euo pipefail
check=$1
cd "$(dirname "$0")/layers"

cases=(
    # Own folder (by name and beside the file), lower layers, render/fonts from render, one's
    # own NAME_p.h, and generated headers: all allowed.
    'clean|0'
    'upward|1|upward/gfx/painter.h:3: "render/board.h" points up the layers|upward/gfx/shapes.h:2: "../render/board.h" leaves its folder|upward/render/fonts/faces.h:2: "render/board.h" points up the layers'
    'private|1|private/render/board.h:2: "gfx/atlas_p.h" is private to gfx|private/render/glyphs.cpp:1: "fonts/faces_p.h" is private to render/fonts'
    # Two public headers of a folder whose files include each other; a private header including
    # its own public one is allowed.
    'pairs|1|pairs/gfx/fonts.h:3: "gfx/layout.h" and pairs/gfx/layout.cpp:3: "gfx/fonts.h": gfx/fonts and gfx/layout include each other'
    'unlisted|1|unlisted/gfx/painter.h:2: "widgets/button.h": folder widgets is not in the layer table|unlisted/widgets/button.h: folder widgets is not in the layer table'
)

failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$row"
    tree=${fields[0]}
    want_status=${fields[1]}
    expected=("${fields[@]:2}")
    status=0
    output=$("$check" "$tree" 2>&1) || status=$?
    problems=()
    [ "$status" -eq "$want_status" ] || problems+=("exit status $status, expected $want_status")
    for line in "${expected[@]}"; do
        found=no
        while IFS= read -r said; do
            [[ $said == "$line"* ]] && found=yes
        done <<<"$output"
        [ $found = yes ] || problems+=("no line starting $line")
    done
    reported=$(grep -c "^$tree/" <<<"$output" || true)
    [ "$reported" -eq ${#expected[@]} ] ||
        problems+=("$reported lines reported, expected ${#expected[@]}")
    if [ ${#problems[@]} -gt 0 ]; then
        failed=1
        for problem in "${problems[@]}"; do
            echo "$tree: $problem"
        done
        printf 'The check said:\n%s\n' "$output"
    fi
done
exit "$failed"
