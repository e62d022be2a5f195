#!/usr/bin/env bash
# with-x-server.sh <bare|openbox> <Windows program> [arguments...]
# Runs a Windows program under Wine on a private X server (Xvfb), alone or with a window manager.
# The Wine prefix's server is ended before and after: Wine's desktop process, which every window of
# the prefix goes through, starts with the first program that shows a window and stays on the display
# that program had. Exits with the program's status.
set -uo pipefail
desktop=$1
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/tovaclip-x-server.XXXXXX")
server_pid=""
manager_pid=""
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
server_pid=$!
number=""
read -r -t 30 number <"$work/display"
if [ -z "$number" ]; then
    echo "with-x-server: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$number"

# ready <deadline in tenths of a second> <command...>: true once the command succeeds.
ready() {
    local tries=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

if [ "$desktop" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    manager_pid=$!
    # The window manager announces itself on the root window once it manages windows.
    if ! ready 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
        echo "with-x-server: openbox did not come up" >&2
        exit 1
    fi
fi

# A prefix Wine updates on this start would otherwise ask on the display to install its .NET and
# HTML runtimes, which no test uses, and wait for an answer.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}mscoree,mshtml="
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
# Ended in time for the clean-up to run: the test runner's own limit would leave the servers behind.
timeout --kill-after=10 240 wine "$@" </dev/null >"$work/output" 2>"$work/errors"
status=$?
cat "$work/output"
cat "$work/errors" >&2
exit "$status"
