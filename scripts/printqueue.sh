#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure a local CUPS server runs with a default queue of its own that writes PDF files
# and whose paper has margins, so that the printer test measures a real printable area.
# Without the packages, or when the server does not start, it says why and leaves the test to
# skip. Running it again only sets the same queue up again; no other queue is changed.
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin"
# lpstat's words are read below.
export LC_ALL=C

queue=OrsavineTestPDF
info="Orsavine's printer test: PDF files, 17 pt margins"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

skip() {
    echo "printqueue: $*: no test queue is set up, so the printer test may skip it"
    exit 0
}

running() {
    lpstat -r 2>/dev/null | grep -x 'scheduler is running' >/dev/null
}

for tool in cupsd lpstat lpadmin; do
    command -v "$tool" >/dev/null || skip "$tool is missing (Debian cups)"
done
[ -f "$ppd" ] || skip "$ppd is missing (Debian printer-driver-cups-pdf)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || skip "not root, and sudo is missing"
    sudo="sudo"
fi

if ! running; then
    $sudo mkdir -p /run/cups || skip "/run/cups cannot be made"
    # No systemd in CI: the server runs as a daemon of its own. The parent returns once the
    # server listens, and the daemon lets go of this command's output.
    $sudo cupsd </dev/null || skip "cupsd did not start (see /var/log/cups/error_log)"
    running || skip "cupsd started but does not answer (see /var/log/cups/error_log)"
fi

if lpstat -p "$queue" >/dev/null 2>&1 \
    && ! lpstat -l -p "$queue" | grep -xF $'\tDescription: '"$info" >/dev/null; then
    skip "a queue $queue exists that this script did not make"
fi

# The package's PPD prints to the paper's edge; real printers cannot, so this copy keeps
# 17 pt clear on every side of A4 (595 x 842) and Letter (612 x 792).
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sed -e 's|^\(\*ImageableArea A4/A4:\) "0 0 595 842"|\1 "17 17 578 825"|' \
    -e 's|^\(\*ImageableArea Letter/US Letter:\) "0 0 612 792"|\1 "17 17 595 775"|' \
    "$ppd" >"$work/$queue.ppd"
[ "$(grep -c '^\*ImageableArea .*: "17 17 ' "$work/$queue.ppd")" -eq 2 ] \
    || skip "$ppd no longer has the A4 and Letter areas this script sets"

$sudo lpadmin -p "$queue" -E -v cups-pdf:/ -P "$work/$queue.ppd" -D "$info" \
    || skip "lpadmin could not set up the queue $queue"
$sudo lpadmin -d "$queue" || skip "lpadmin could not make $queue the default queue"
echo "printqueue: $queue is the default queue (PDF files, 17 pt margins)"
