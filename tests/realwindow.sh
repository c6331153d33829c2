#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One reader's session on a real X server, through real key events: the installed program is
# started from a folder holding a book with an empty home folder, finds a word with Enter, opens
# and closes the headers index, types a note, moves on and back, opens and closes the note's
# versions and the file dialog for another book's notes, has every form read over AT-SPI as a
# screen reader reads it (realwindowspeech.py), and ends with Alt+F, X; then the note is read
# back from the file and the settings file is looked at.
# Usage: realwindow.sh BUILD_DIR WORK_DIR CHECKER   (exit status 77: skipped)
set -euo pipefail

readonly word=wayfarer
readonly note="A note typed on a real X server"

if [ "${1:-}" != --inside ]; then
    for tool in xvfb-run xauth xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (Debian packages xvfb, xauth and xdotool)"
            exit 77
        fi
    done
    build=$(realpath "$1") work=$(realpath -m "$2") checker=$(realpath "$3")
    rm -rf "$work"
    mkdir -p "$work/home" "$work/book" "$work/runtime"
    chmod 700 "$work/runtime"
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    "$work/prefix/bin/orsavine-book" sample "$work/book/Vestorin.mdb" >/dev/null
    # The screen reader's view needs a D-Bus session with the accessibility bus, and Debian's
    # own Python with its AT-SPI binding.
    session=() speech=no
    if ! command -v dbus-run-session >/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ] \
        || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "SKIPPED the screen reader's check: it needs the Debian packages dbus-x11," \
            "at-spi2-core and python3-pyatspi"
    else
        session=(dbus-run-session --) speech=yes
    fi
    # -a: a free display number, so that tests running side by side do not meet.
    exec timeout 100 xvfb-run -a -s "-screen 0 1280x800x24" "${session[@]}" \
        "$0" --inside "$work" "$checker" "$speech"
fi

work=$2 checker=$3 speech=$4
if [ "$speech" = yes ]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
# For the sanitizer build: the X keyboard library copies strings with strndup beyond their end
# (its length given, no terminator), and D-Bus keeps allocations to the end. Such reports from
# system libraries on the real X server are not this program's; any other still fails.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/realwindow.lsan:print_suppressions=0"
unset XDG_CONFIG_HOME QT_QPA_PLATFORM QT_SCALE_FACTOR
cd "$work/book"
"$work/prefix/bin/orsavine" >"$work/program.log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

fail() {
    echo "FAILED: $*"
    cat "$work/program.log"
    exit 1
}
# The first visible window whose title matches, waited for 20 s at most.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}
keys() {
    local target=$1
    shift
    xdotool windowfocus --sync "$target"
    xdotool key --delay 30 "$@"
}
type_text() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 20 "$2"
}
# Polls up to 20 s for a condition given as a command.
until_true() {
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
no_headers_window() { ! xdotool search --onlyvisible --name '^All headers' >/dev/null; }
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null; }
title_is_not() { [ "$(xdotool getwindowname "$main")" != "$1" ]; }
program_ended() { ! kill -0 "$program" 2>/dev/null; }

main=$(window '^Orsavine - ') || fail "no main window"
[ -n "$main" ] || fail "no main window"
start_title=$(xdotool getwindowname "$main")
echo "main window: $start_title"

# The page box has the keys at the start; the find box is two Tabs on.
keys "$main" Tab Tab
type_text "$main" "$word"
keys "$main" Return
until_true title_is_not "$start_title" || fail "Enter in the find box did not find \"$word\""
found_title=$(xdotool getwindowname "$main")
echo "found: $found_title"

keys "$main" ctrl+h
headers=$(window '^All headers') || fail "Ctrl+H opened no headers index"
[ -n "$headers" ] || fail "Ctrl+H opened no headers index"
echo "headers index: $(xdotool getwindowname "$headers")"
keys "$headers" Escape
until_true no_headers_window || fail "Esc did not close the headers index"

# After a find the page box has the keys; the note box is next.
keys "$main" Tab
type_text "$main" "$note"
# On through the find box and its four buttons to the data control, whose Right is the next
# section.
keys "$main" Tab Tab Tab Tab Tab Tab Right
until_true title_is_not "$found_title" || fail "Right on the data control did not move on"
moved_title=$(xdotool getwindowname "$main")
echo "moved on: $moved_title"

# Back to the note (the move leaves the keys in the page box, seven Tabs before the data
# control), and the last two Tools items by keys: its versions, then the file dialog for another
# book's notes.
keys "$main" Tab Tab Tab Tab Tab Tab Tab Left
until_true title_is_not "$moved_title" || fail "Left on the data control did not go back"
echo "back: $(xdotool getwindowname "$main")"
keys "$main" alt+t Up Up Return
versions=$(window '^Earlier versions of this note$') || fail "Tools gave no versions dialog"
[ -n "$versions" ] || fail "Tools gave no versions dialog"
echo "versions: $(xdotool getwindowname "$versions")"
keys "$versions" Escape
until_true no_window '^Earlier versions' || fail "Esc did not close the versions dialog"
keys "$main" alt+t Up Return
other=$(window '^Notes from another book file$') || fail "Tools gave no file dialog"
[ -n "$other" ] || fail "Tools gave no file dialog"
echo "another book: $(xdotool getwindowname "$other")"
keys "$other" Escape
until_true no_window '^Notes from another' || fail "Esc did not close the file dialog"

if [ "$speech" = yes ]; then
    /usr/bin/python3 "$(dirname "$(realpath "$0")")/realwindowspeech.py" "$program" \
        || fail "a screen reader does not hear every control"
fi

# Alt+F opens File at the first press, though the "&First" button underlines F too; X is Exit.
xdotool windowfocus --sync "$main"
xdotool key --delay 100 alt+f x
until_true program_ended || fail "Alt+F, X did not end the program"
wait "$program" || fail "the program ended with status $?"
trap - EXIT

"$checker" "$work/book/Vestorin.mdb" "$word" "$note" || fail "the note is not in the book"
settings=$HOME/.config/Vestorin/Vestorin.ini
[ -f "$settings" ] || fail "no settings file $settings"
for key in FontName FontSize ForeColor BackColor ParagraphsPerPage NoteHeight ViewNote \
    Communityname BookMarkText0 BookMarkID9; do
    grep -q "^$key=" "$settings" || fail "$settings has no $key"
done
echo "settings written: $settings"
echo "PASSED"
