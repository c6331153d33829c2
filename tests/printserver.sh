#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A CUPS server of the tests' own, with one queue whose paper has margins and which writes
# each job as the PDF file DIR/server/sheets.pdf, so that the printer test measures a real
# printable area on real sheets. Programs reach it through CUPS_SERVER=DIR/server/socket; the
# machine's own server, printers and default printer are not touched, and no root is needed.
# DIR/server links to the server's folder in /tmp (started by root, its filters run as user
# lp, who may not reach the build folder); its logs stay in DIR/log. It ends with `stop`, or
# by itself once the process that started it (ctest) is gone, and its folder goes with it.
# Without the packages, or when the server does not start, `start` says why in
# DIR/not-started and still succeeds, and the printer test skips with that reason.
# Usage: printserver.sh start|stop DIR
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin"
export LC_ALL=C

readonly queue=OrsavineTestPDF
readonly ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}
[ $# -ge 2 ] || usage
dir=$(realpath -m "$2")
readonly dir pidfile=$dir/server.pid socket=$dir/server/socket

# The server's keeper: cupsd is its child, so it is the one process that may end it.
serve() {
    local server=$1 watched=$2 sleeper="" cupsd
    # Its job and printer events stay off the machine's message bus.
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=$server/no-bus \
        cupsd -f -c "$server/cupsd.conf" -s "$server/cups-files.conf" &
    cupsd=$!
    finish() {
        kill "$cupsd" $sleeper 2>/dev/null || true
        wait
        rm -rf "$server"
        exit 0
    }
    trap finish TERM INT HUP
    while kill -0 "$watched" 2>/dev/null && kill -0 "$cupsd" 2>/dev/null; do
        sleep 1 &
        sleeper=$!
        wait "$sleeper" || true
    done
    finish
}

# Only a keeper started for this folder is ended.
keeper() {
    [ -f "$pidfile" ] || return 1
    local pid
    pid=$(cat "$pidfile")
    tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF -- " serve $dir " || return 1
    echo "$pid"
}

stop() {
    local pid
    if pid=$(keeper); then
        kill "$pid"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && echo "printserver: the server's keeper $pid did not end"
    fi
    # What a keeper killed outright left behind.
    local server
    server=$(readlink "$dir/server" || true)
    case $server in
    /tmp/orsavine-printserver.*) rm -rf "$server" ;;
    esac
    rm -f "$pidfile" "$dir/server"
}

not_started() {
    echo "$*" >"$dir/not-started"
    echo "printserver: $*: the printer test will skip"
    exit 0
}

case $1 in
serve)
    serve "$3" "$4"
    ;;
stop)
    stop
    exit 0
    ;;
start) ;;
*) usage ;;
esac

# A server left by an interrupted run goes first.
stop
rm -rf "$dir"
mkdir -p "$dir/log"

for tool in cupsd lpstat lpadmin; do
    command -v "$tool" >/dev/null || not_started "$tool is missing (Debian cups)"
done
[ -f "$ppd" ] || not_started "$ppd is missing (Debian printer-driver-cups-pdf)"
# A Unix socket's path holds at most 107 bytes.
[ "${#socket}" -lt 108 ] || not_started "the path $socket is too long for a socket"
server=$(mktemp -d /tmp/orsavine-printserver.XXXXXX) || not_started "no folder can be made in /tmp"
ln -s "$server" "$dir/server"
mkdir -p "$server"/{root/ppd,spool,tmp,cache,state}
# Filters run as the server's own user (lp when it is started as root).
chmod 755 "$server"
chmod 1777 "$server/tmp"

cat >"$server/cups-files.conf" <<CONF
ServerRoot $server/root
RequestRoot $server/spool
TempDir $server/tmp
CacheDir $server/cache
StateDir $server/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $server/printcap
FileDevice Yes
CONF
# The socket alone: no network, no browsing; whoever reaches the socket may manage the queue.
cat >"$server/cupsd.conf" <<CONF
Listen $server/socket
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel info
DefaultPolicy open
<Policy open>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# The keeper lets go of this command's output, so that ctest does not wait for it.
"$0" serve "$dir" "$server" "$PPID" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$pidfile"
answers() { lpstat -h "$server/socket" -r 2>/dev/null | grep -qx 'scheduler is running'; }
for _ in $(seq 100); do
    answers && break
    keeper >/dev/null || break
    sleep 0.1
done
if ! answers; then
    stop
    not_started "cupsd did not start: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null \
        | tail -n 3 | tr '\n' ' ')"
fi

# The package's PPD prints to the paper's edge; real printers cannot, so this copy keeps
# 17 pt clear on every side of A4 (595 x 842) and Letter (612 x 792). It takes the job as PDF
# for the file device, so no backend runs (cups-pdf's runs only as root and writes to the
# home folder of the job's user).
sed -e 's|^\(\*ImageableArea A4/A4:\) "0 0 595 842"|\1 "17 17 578 825"|' \
    -e 's|^\(\*ImageableArea Letter/US Letter:\) "0 0 612 792"|\1 "17 17 595 775"|' \
    -e '/^\*ColorDevice:/i *cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"' \
    "$ppd" >"$server/$queue.ppd"
if [ "$(grep -c '^\*ImageableArea .*: "17 17 ' "$server/$queue.ppd")" -ne 2 ] \
    || ! grep -q '^\*cupsFilter2:' "$server/$queue.ppd"; then
    not_started "$ppd no longer has the lines this script changes"
fi
# lpadmin warns that PPD files are deprecated; any other word of it is shown.
lpadmin -h "$server/socket" -p "$queue" -E -v "file://$server/sheets.pdf" \
    -P "$server/$queue.ppd" -D "Orsavine's printer test: PDF files, 17 pt margins" 2>&1 \
    | { grep -v 'Printer drivers are deprecated' || true; } \
    || not_started "lpadmin could not set up the queue $queue"
echo "printserver: $queue on $socket writes $dir/server/sheets.pdf (17 pt margins)"
