#!/usr/bin/env bash
# bench/soak.sh N [SEED]: N silent installations and updates on an isolated machine, each with a
# random downloader type, a random fault of the download server and a random behaviour of the
# sample package, checked after every run:
#   - the exit status is 0 or 2: 2 whenever the package failed (a failure line, a crash), 0 whenever
#     neither the package nor the server gave a reason to fail (a package that ends without a final
#     line has installed, and counts as a success);
#   - after a success: the product's files are there, the product is the package that was served
#     (same MD5), and the registry values and the hand-over file name the installation;
#   - after a failure: the registry is as before the run, unless the earlier installation's
#     uninstaller ran, which takes its values away;
#   - after every run: the installer's temporary folder stays, as it does on every machine, empty (no
#     part file, package or uninstaller copy is left);
#   - no run takes longer than BOUND seconds (default 180; the stall fault waits for the
#     downloader's low-speed abort).
# Prints one summary line ending in "N runs, S installed, F failed cleanly, V violations"; exits
# non-zero when V > 0. Each violation is described on standard error with the run's choices.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:?usage: bench/soak.sh N [SEED]}"
seed="${2:-$$}"
bound="${SOAK_BOUND:-180}"
RANDOM="$seed"

cmake --preset default >/dev/null
cmake --build --preset default --target TovaclipSetup download-server tovaclip-sample-package >/dev/null
bin="$PWD/build/bin"

root="$(mktemp -d)"
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root"/{home,tmp,run,programs,public,www}
cp "$bin/tovaclip-sample-package" "$root/www/setup.exe"
digest="$(md5sum "$root/www/setup.exe" | cut -d' ' -f1)"

"$bin/download-server" --root "$root/www" >"$root/server.out" 2>"$root/server.err" &
server_pid=$!
for _ in $(seq 100); do
    port="$(sed -n 's/^PORT //p' "$root/server.out")"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "${port:-}" ] || { echo "soak: the download server did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"

install_dir="$root/programs/Tovaclip"
registry="$root/home/.config/registry/HKEY_CURRENT_USER/Software/QuXinSoft/Tovaclip/values.ini"
temp_folder="$root/tmp/~QuXinTemp.92482B06FB471E17"

# Faults of the download server, applied to the package's digest folder.
faults=(none cut reset stall status nolength norange slow)
fault_spec() {
    case "$1" in
    none) echo "" ;;
    cut) echo "cut=$((RANDOM % 200000 + 1)),times=1" ;;
    reset) echo "reset,times=1" ;;
    stall) echo "stall,times=1" ;;
    status) echo "status=$(((RANDOM % 2) ? 500 : 404))" ;;
    nolength) echo "nolength" ;;
    norange) echo "norange" ;;
    slow) echo "delay=1500" ;;
    esac
}
# Behaviours of the sample package (its TOVACLIP_SAMPLE_SCENARIO).
behaviours=(success failline crash chatter nofinal)
scenario_of() {
    case "$1" in
    success) echo "" ;;
    failline) echo "fail" ;;
    crash) echo "crash" ;;
    chatter) echo "chatter" ;;
    nofinal) echo "nofinal" ;;
    esac
}

value_of() { # FILE KEY: the value of KEY= in FILE, empty when absent
    [ -f "$1" ] && sed -n "s/^$2=//p" "$1" | head -n 1 || true
}

installed=0
failed=0
violations=0
longest=0
for run in $(seq "$runs"); do
    type=$((RANDOM % 3 + 1))
    fault="${faults[RANDOM % ${#faults[@]}]}"
    behaviour="${behaviours[RANDOM % ${#behaviours[@]}]}"
    # Now and then the machine starts afresh, so that first installations and updates both occur.
    if ((RANDOM % 4 == 0)); then
        rm -rf "$install_dir" "$(dirname "$registry")"
    fi
    registry_before="$(cat "$registry" 2>/dev/null || echo absent)"
    curl -sf --data-binary "" "$base/_control/fault?path=/$digest/setup.exe&faults=$(fault_spec "$fault" | sed 's/=/%3D/g; s/,/%2C/g')" >/dev/null

    problems=()
    started=$(date +%s%N)
    status=0
    timeout -k 5 "$bound" env -u APPDATA HOME="$root/home" TMPDIR="$root/tmp" XDG_RUNTIME_DIR="$root/run" \
        XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
        PROGRAMFILES="$root/programs" PUBLIC="$root/public" \
        TOVACLIP_SAMPLE_SCENARIO="$(scenario_of "$behaviour")" \
        "$bin/TovaclipSetup" -silent=true -isenableappanalytics=false -downloadtype="$type" \
        -downloadurl="$base/redirect/1/setup.exe" >"$root/run.out" 2>"$root/run.err" || status=$?
    elapsed=$((($(date +%s%N) - started) / 1000000))
    ((elapsed > longest)) && longest=$elapsed
    curl -sf --data-binary "" "$base/_control/fault?path=/$digest/setup.exe&faults=" >/dev/null

    # The package and the uninstaller's copy live in the private temporary folder, and only for the run.
    leftovers="$(find "$temp_folder" -mindepth 1 -maxdepth 1 2>/dev/null)" || true
    case "$status" in
    0)
        [ "$behaviour" != failline ] && [ "$behaviour" != crash ] || problems+=("success after a failing package")
        for file in Tovaclip.exe uninst.ep config.ini set.ini; do
            [ -f "$install_dir/$file" ] || problems+=("no $file")
        done
        [ "$(md5sum <"$install_dir/Tovaclip.exe" 2>/dev/null | cut -d' ' -f1)" = "$digest" ] ||
            problems+=("the product is not the served package")
        [ "$(value_of "$registry" InstallPath)" = "$install_dir" ] || problems+=("registry InstallPath")
        [ "$(value_of "$registry" UnInstallEp)" = "$install_dir/uninst.ep" ] || problems+=("registry UnInstallEp")
        [ "$(value_of "$install_dir/set.ini" AppName)" = Tovaclip ] || problems+=("hand-over file")
        [ -z "$leftovers" ] || problems+=("left behind: $(echo $leftovers)")
        ((${#problems[@]} == 0)) && installed=$((installed + 1))
        ;;
    2)
        if [ "$behaviour" != failline ] && [ "$behaviour" != crash ]; then
            [ "$fault" != none ] || problems+=("failure without a cause")
        fi
        # The earlier installation stays registered unless its uninstaller removed it.
        if grep -q "^5003"$'\t' "$root/run.out"; then
            [ -z "$(value_of "$registry" InstallPath)" ] || problems+=("a removed product is still registered")
        else
            [ "$(cat "$registry" 2>/dev/null || echo absent)" = "$registry_before" ] || problems+=("registry changed")
        fi
        [ -z "$leftovers" ] || problems+=("left behind: $(echo $leftovers)")
        ((${#problems[@]} == 0)) && failed=$((failed + 1))
        ;;
    124 | 137) problems+=("took longer than $bound s") ;;
    *) problems+=("exit status $status") ;;
    esac
    if ((${#problems[@]} > 0)); then
        violations=$((violations + 1))
        echo "run $run (type $type, fault $fault, package $behaviour): ${problems[*]}" >&2
    fi
done

echo "soak (seed $seed, longest run $((longest / 1000)).$(printf '%03d' $((longest % 1000))) s, bound $bound s):" \
    "$runs runs, $installed installed, $failed failed cleanly, $violations violations"
((violations == 0))
