#!/usr/bin/env bash
# with-x-server.sh <command> [arguments...]
# Runs the command with DISPLAY naming a private X server (Xvfb, on the first free display number),
# which ends with it: Wine shows the windows of a Windows test program there, as a desktop would.
# Exits with the command's status.
set -uo pipefail
# Xvfb writes its display number once it accepts clients.
coproc XSERVER { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null; }
server_pid=$XSERVER_PID
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
number=""
read -r -t 30 number <&"${XSERVER[0]}"
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
    echo "with-x-server: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
