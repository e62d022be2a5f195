#!/usr/bin/env bash
# tests/windows/layout-failure.sh <Windows bin dir>, on an X server (DISPLAY; run it through
# tests/support/windows/with-x-server.sh)
# The installer whose skin lacks the main window's layout shows the system's message box, captioned
# "UiLib", and ends with 1 once the user answers it, not before. Exits non-zero at the first check
# that fails, saying which.
set -euo pipefail
windows_bin="$(cd "$1" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$(dirname "$windows_bin")/wine}"
export WINEDEBUG=-all
work=$(mktemp -d "${TMPDIR:-/tmp}/tovaclip-wine-layout.XXXXXX")
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "layout-failure: $*" >&2
    cat "$work/err" >&2 2>/dev/null || true
    exit 1
}

message_box() {
    xwininfo -root -tree 2>/dev/null | awk '/"UiLib": \("installer-without-layout.exe"/ { print $1; exit }'
}

wine "$windows_bin/installer-without-layout.exe" -isenableappanalytics=false >"$work/out" 2>"$work/err" &
setup_pid=$!
box=""
for _ in $(seq 600); do
    box=$(message_box)
    [ -n "$box" ] && break
    kill -0 "$setup_pid" 2>/dev/null || fail "the installer ended without its message box"
    sleep 0.1
done
[ -n "$box" ] || fail "no message box \"UiLib\""
kill -0 "$setup_pid" 2>/dev/null || fail "the installer ended while its message box was up"

xdotool key --window "$box" Return 2>/dev/null
status=0
wait "$setup_pid" || status=$?
[ "$status" -eq 1 ] || fail "the installer exited with $status after the message box"
grep -q '加载资源文件失败' "$work/err" || fail "the failure is not on standard error"
echo "layout-failure: the message box came, and the installer ended with 1 once it was answered"
