#!/usr/bin/env bash
# tests/windows/window-install.sh <Windows bin dir> <Linux bin dir>, on an X server (DISPLAY; run it
# through tests/support/windows/with-x-server.sh)
# The Windows installer's window end to end under Wine: TovaclipSetup.exe maps its 600 × 400 welcome
# page; one click on the default install button installs the Windows sample package from the Linux
# download server, and the registry holds the installation (InstallPath, UnInstallEp); the finished
# page's button starts the product and the installer exits 0. Exits non-zero at the first check
# that fails, saying which.
set -euo pipefail
windows_bin="$(cd "$1" && pwd)"
linux_bin="$(cd "$2" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$(dirname "$windows_bin")/wine}"
export WINEDEBUG=-all
key='HKCU\Software\QuXinSoft\Tovaclip'
# The buttons' middles in the window, as the skin lays them out (MainWnd.xml).
install_button=(300 247)
start_button=(300 329)

work=$(mktemp -d "${TMPDIR:-/tmp}/tovaclip-wine-window.XXXXXX")
server_pid=""
setup_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wineserver -k 2>/dev/null || true
    [ -n "$setup_pid" ] && wait "$setup_pid" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window-install: $*" >&2
    cat "$work/setup.err" >&2 2>/dev/null || true
    exit 1
}

# until <deadline in tenths of a second> <command...>: true once the command succeeds.
until_true() {
    local tries=$1
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

value() {
    { wine reg query "$key" /v "$1" 2>/dev/null || true; } | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

# The installer's window on the server: "<width>x<height>+<x>+<y>" of the top-level window "Tovaclip".
window_geometry() {
    xwininfo -root -tree 2>/dev/null | awk '/"Tovaclip": \("tovaclipsetup.exe"/ { print $5; exit }'
}

click() { # <x> <y> in the window
    local geometry x y
    geometry=$(window_geometry)
    x=${geometry#*+}; y=${x#*+}; x=${x%%+*}
    xdotool mousemove $((x + $1)) $((y + $2)) click 1
}

wineboot --init >/dev/null 2>&1
earlier=$(value InstallPath)
if [ -n "$earlier" ]; then rm -rf "$(winepath -u "$earlier" 2>/dev/null)"; fi
wine reg delete "$key" /f >/dev/null 2>&1 || true

mkdir -p "$work/www"
cp "$windows_bin/tovaclip-sample-package.exe" "$work/www/TovaclipSetupPackage.exe"
"$linux_bin/download-server" --root "$work/www" --port 0 >"$work/server.txt" 2>&1 &
server_pid=$!
until_true 100 grep -q '^PORT ' "$work/server.txt" || fail "the download server did not start"
port=$(awk '/^PORT /{print $2}' "$work/server.txt")
url="http://127.0.0.1:$port/redirect/2/TovaclipSetupPackage.exe"

wine "$windows_bin/TovaclipSetup.exe" -isenableappanalytics=false -downloadurl="$url" >"$work/setup.out" \
    2>"$work/setup.err" &
setup_pid=$!
until_true 600 sh -c "xwininfo -root -tree | grep -q '\"Tovaclip\": (\"tovaclipsetup.exe\".* 600x400+'" ||
    fail "the installer's 600x400 window did not appear"

# A click lands once the page is laid out: until the installation starts (its folder is made at
# once), it is repeated.
default_dir=$(winepath -u 'C:\Program Files (x86)\Tovaclip' 2>/dev/null)
for _ in $(seq 30); do
    click "${install_button[@]}"
    until_true 20 test -d "$default_dir" && break
done
[ -d "$default_dir" ] || fail "the install button took no click"
until_true 600 sh -c "wine reg query '$key' /v InstallPath" ||
    fail "one click on the install button did not install (no InstallPath in $key)"
[ -n "$(value UnInstallEp)" ] || fail "no UnInstallEp in $key"
install_dir=$(winepath -u "$(value InstallPath)" 2>/dev/null)
[ -f "$install_dir/Tovaclip.exe" ] || fail "the product is not in $install_dir"

# The finished page's button starts the product, and the installer ends.
for _ in $(seq 30); do
    click "${start_button[@]}" || true
    until_true 20 sh -c "! kill -0 $setup_pid" && break
done
status=0
wait "$setup_pid" || status=$?
setup_pid=""
[ "$status" -eq 0 ] || fail "the installer exited with $status"
until_true 100 sh -c "ps -eo args | grep -q '[T]ovaclip\.exe\$\|[T]ovaclip.exe '" ||
    fail "the finished page's button did not start the product"
echo "window-install: one click installed into $install_dir; the product started and the installer exited 0"
