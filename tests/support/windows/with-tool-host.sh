#!/usr/bin/env bash
# with-tool-host.sh <Linux bin dir> <Windows program> [arguments...]
# Runs a Windows test program under Wine beside the Linux build's tool host, which starts and stops the
# test servers the program asks for (its address in TOVACLIP_TOOL_HOST). The host, and every server
# it still runs, ends with this script. Exits with the program's status.
set -uo pipefail
linux_bin=$1
shift
coproc HOST { exec "$linux_bin/tool-host"; }
host_pid=$HOST_PID
trap 'kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null' EXIT
line=""
read -r -t 30 line <&"${HOST[0]}"
if [[ "$line" != "PORT "* ]]; then
    echo "with-tool-host: $linux_bin/tool-host did not start" >&2
    exit 1
fi
TOVACLIP_TOOL_HOST="127.0.0.1:${line#PORT }" wine "$@"
