#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks in a build folder (build/ unless named) that the layers hold: the book tool and the
# tests of widget-free logic load no Qt GUI library, and no source of the model library or of
# the tool names a Qt GUI header, in any spelling (the compiler lets <QtWidgets/QWidget> through,
# and a header only the forms include is never compiled against the model alone).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
layers="$build/layers"
status=0

gui='libQt6(Gui|Widgets|PrintSupport|OpenGL)\.so'
while read -r binary; do
    [ -n "$binary" ] || continue
    if readelf -d "$binary" | grep NEEDED | grep -Eq "$gui"; then
        echo "$binary loads a Qt GUI library:"
        readelf -d "$binary" | grep NEEDED | grep -E "$gui"
        status=1
    fi
done <"$layers/model-binaries.txt"

headers="$(cat "$layers/qt-headers.txt")"
core="$(ls "$headers/QtCore")"
for module in QtGui QtWidgets QtPrintSupport; do
    ls "$headers/$module"
done | grep -Fxv -f <(echo "$core") | sort -u >"$layers/gui-headers.txt"
while read -r source; do
    [ -n "$source" ] || continue
    while IFS=: read -r line name; do
        name="${name#*<}"
        name="${name%>}"
        if [[ "$name" =~ ^Qt(Gui|Widgets|PrintSupport)/ ]] \
            || grep -Fxq "$name" "$layers/gui-headers.txt"; then
            echo "$source:$line: the model layer includes <$name>"
            status=1
        fi
    done < <(grep -noE '^\s*#\s*include\s*<[A-Za-z/._]+>' "$source" || true)
done < <(cat "$layers/model-sources.txt"; git ls-files 'tools/*.cpp' 'tools/*.h')
[ "$status" -eq 0 ] && echo "The layers hold in $build/."
exit "$status"
