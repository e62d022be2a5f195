#!/usr/bin/env bash
# tests/windows/silent-install.sh <Windows bin dir> <Linux bin dir>
# The Windows installer end to end under Wine, without its window: the Linux download server serves
# the Windows sample package, `TovaclipSetup.exe -silent=true` installs it into the Wine prefix
# (WINEPREFIX, else one in the Windows bin dir's build folder), the registry holds the installation,
# and a second run updates it through the copied uninstaller; a third, with Wine telling the installer
# it runs on Windows XP, takes the old systems' download route. Exits non-zero at the first check that
# fails, saying which.
set -euo pipefail
windows_bin="$(cd "$1" && pwd)"
linux_bin="$(cd "$2" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$(dirname "$windows_bin")/wine}"
export WINEDEBUG=-all
key='HKCU\Software\QuXinSoft\Tovaclip'
# Wine's setting of the Windows version it reports to one program.
version_key='HKCU\Software\Wine\AppDefaults\TovaclipSetup.exe'

work=$(mktemp -d "${TMPDIR:-/tmp}/tovaclip-wine.XXXXXX")
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; fi
    wine reg delete "$version_key" /f >/dev/null 2>&1 || true
    wineserver -k 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "silent-install: $*" >&2
    for f in "$work"/run-*.txt; do [ -e "$f" ] && { echo "== $f" >&2; cat "$f" >&2; }; done
    exit 1
}

# A fresh prefix takes a few seconds to set up. An installation of an earlier test is removed, so
# that the first run is a first installation.
wineboot --init >/dev/null 2>&1

mkdir -p "$work/www"
cp "$windows_bin/tovaclip-sample-package.exe" "$work/www/TovaclipSetupPackage.exe"
"$linux_bin/download-server" --root "$work/www" --port 0 >"$work/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q '^PORT ' "$work/server.txt" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^PORT /{print $2}' "$work/server.txt")
[ -n "$port" ] || fail "the download server did not start"
url="http://127.0.0.1:$port/redirect/2/TovaclipSetupPackage.exe"

# run <name>: one silent installation; its output (one record a line) in run-<name>.txt.
run() {
    local status=0
    wine "$windows_bin/TovaclipSetup.exe" -silent=true -isenableappanalytics=false -downloadurl="$url" \
        >"$work/run-$1.txt" 2>"$work/run-$1.err" || status=$?
    [ "$status" -eq 0 ] || fail "run $1 exited with $status"
    # The analytics' staging file is replaced while crash records may still be appended to it.
    ! grep -q 'could not be written' "$work/run-$1.err" || fail "run $1: $(grep 'could not be written' "$work/run-$1.err")"
    tr -d '\r' <"$work/run-$1.txt" >"$work/run-$1.lines"
}

# value <name>: a string value of the installation's key, as Windows holds it; empty when absent.
value() {
    { wine reg query "$key" /v "$1" 2>/dev/null || true; } | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

earlier=$(value InstallPath)
if [ -n "$earlier" ]; then rm -rf "$(winepath -u "$earlier" 2>/dev/null)"; fi
wine reg delete "$key" /f >/dev/null 2>&1 || true

run first
grep -q $'^1001\t' "$work/run-first.lines" || fail "the first run did not start a download"
grep -q $'^2003\t' "$work/run-first.lines" || fail "the first run did not report a finished installation"
! grep -q $'^5003\t' "$work/run-first.lines" || fail "the first run uninstalled something"
install_path=$(value InstallPath)
uninstaller=$(value UnInstallEp)
[ -n "$install_path" ] || fail "no InstallPath in $key"
[ -n "$uninstaller" ] || fail "no UnInstallEp in $key"
install_dir=$(winepath -u "$install_path" 2>/dev/null)
[ -f "$install_dir/Tovaclip.exe" ] || fail "the product is not in $install_path ($install_dir)"
[ -f "$(winepath -u "$uninstaller" 2>/dev/null)" ] || fail "the uninstaller $uninstaller is missing"

# The update: the package is downloaded and checked first, then the earlier installation's
# uninstaller (a copy in the temporary folder) runs, then the package.
run second
order=$(awk -F '\t' '$1 == 1003 || $1 == 5003 || $1 == 2001 { printf "%s ", $1 }' "$work/run-second.lines")
[ "$order" = "1003 5003 2001 " ] || fail "the second run's stages came in the order $order"
grep -q $'^2003\t' "$work/run-second.lines" || fail "the second run did not report a finished installation"
[ -f "$install_dir/Tovaclip.exe" ] || fail "the product is gone after the update"
[ "$(value InstallPath)" = "$install_path" ] || fail "the update moved the installation"

# An address with "${ROUTE}" on Windows XP: the server has the package under the old systems' route
# alone.
cp "$work/www/TovaclipSetupPackage.exe" "$work/www/download_silent_xp.exe"
url="http://127.0.0.1:$port/\${ROUTE}.exe"
wine reg add "$version_key" /v Version /d winxp /f >/dev/null 2>&1 || fail "Wine took no Windows version"
run xp
grep -q $'^2003\t' "$work/run-xp.lines" || fail "the run on Windows XP did not install from the old systems' route"
echo "silent-install: installed into $install_path, updated it through $uninstaller, and again on Windows XP"
