#!/usr/bin/env bash
# with-tool-host.sh <Linux bin dir> <Windows program> [arguments...]
# Runs a Windows test program under Wine beside the Linux build's tool host, which starts and stops the
# test servers the program asks for (its address in TOVACLIP_TOOL_HOST). The host, and every server
# it still runs, ends with this script. Exits with the program's status.
#
# The program writes into files that are shown when it ends, not into the test runner's pipes: Wine
# services the program happens to start (and their console) outlive it, and would hold those pipes,
# and the runner with them, open until the Wine server ends.
set -uo pipefail
linux_bin=$1
shift
output=$(mktemp "${TMPDIR:-/tmp}/tovaclip-wine-output.XXXXXX")
errors=$(mktemp "${TMPDIR:-/tmp}/tovaclip-wine-errors.XXXXXX")
coproc HOST { exec "$linux_bin/tool-host"; }
host_pid=$HOST_PID
trap 'kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null; rm -f "$output" "$errors"' EXIT
line=""
read -r -t 30 line <&"${HOST[0]}"
if [[ "$line" != "PORT "* ]]; then
    echo "with-tool-host: $linux_bin/tool-host did not start" >&2
    exit 1
fi
TOVACLIP_TOOL_HOST="127.0.0.1:${line#PORT }" wine "$@" </dev/null >"$output" 2>"$errors"
status=$?
cat "$output"
cat "$errors" >&2
exit "$status"
