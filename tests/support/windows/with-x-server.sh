#!/usr/bin/env bash
# with-x-server.sh <command> [arguments...]
# Runs the command with DISPLAY naming a private X server (Xvfb, on the first free display number),
# which ends with it: Wine shows the windows of a Windows test program there, as a desktop would.
# TOVACLIP_WINDOW_MANAGER=openbox puts a window manager on the server first. The Wine prefix's server
# is ended before the command and after it: Wine's desktop process, which every window of the prefix
# goes through, stays on the X server of the program that started it.
# Exits with the command's status.
set -uo pipefail
manager_pid=""
stop() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
}
# Xvfb writes its display number once it accepts clients.
coproc XSERVER { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null; }
server_pid=$XSERVER_PID
trap stop EXIT
number=""
read -r -t 30 number <&"${XSERVER[0]}"
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
    echo "with-x-server: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$number"

if [ "${TOVACLIP_WINDOW_MANAGER:-}" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    manager_pid=$!
    # It announces itself on the root window once it manages windows; a deadline, not a hope.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        echo "with-x-server: openbox did not come up" >&2
        exit 1
    fi
fi

wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
"$@"
