#!/usr/bin/env bash
# How much later a silent installation ends when its analytics collector accepts posts and never
# answers, against the same installation with analytics off, in one run on one machine. The analytics'
# shutdown is bounded, so the difference stays within 3 s whatever the collector does. The tests check
# what the shutdown does (its post in flight cut, nothing posted twice, the batch staged); how long it
# takes is measured here only.
# Each pair runs alternately on fresh user folders, five times by default; the medians of wall time
# are printed with their difference and ratio. Usage: bench/analytics-exit.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"

scripts/bootstrap
cmake --preset default >/dev/null
cmake --build --preset default --target TovaclipSetup download-server analytics-collector \
  tovaclip-sample-package >/dev/null
bin="$PWD/build/bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/analytics-exit-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start NAME PROGRAM ARGS...: starts a test server and prints the port it announced.
start() {
  local name=$1; shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q '^PORT ' "$work/$name.out" 2>/dev/null && break
    sleep 0.05
  done
  sed -n 's/^PORT //p' "$work/$name.out" | head -1
}

mkdir -p "$work/www"
cp "$bin/tovaclip-sample-package" "$work/www/setup.exe"
download_port=$(start download "$bin/download-server" --root "$work/www")
collector_port=$(start collector "$bin/analytics-collector" --out "$work/records.jsonl" --answer stall)
[ -n "$download_port" ] && [ -n "$collector_port" ] || { echo "a test server did not start"; exit 1; }
url="http://127.0.0.1:$download_port/redirect/1/setup.exe"

# measure NAME ANALYTICS-OPTIONS...: one silent installation on fresh user folders, its wall time
# appended to $work/NAME.
measure() {
  local name=$1; shift
  local root="$work/machine"
  rm -rf "$root" && mkdir -p "$root"/{home,tmp,run,programs,public}
  env -u APPDATA HOME="$root/home" TMPDIR="$root/tmp" XDG_RUNTIME_DIR="$root/run" \
    XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
    PROGRAMFILES="$root/programs" PUBLIC="$root/public" \
    /usr/bin/time -f "%e" -o "$work/time" "$bin/TovaclipSetup" -silent=true -downloadurl="$url" "$@" \
    >/dev/null 2>&1 || { echo "$name: the installation failed"; exit 1; }
  cat "$work/time" >> "$work/$name"
}

for _ in $(seq "$runs"); do
  measure off -isenableappanalytics=false
  measure silent -isenableappanalytics=true -analyticsurl="http://127.0.0.1:$collector_port/collect"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
off=$(median < "$work/off")
silent=$(median < "$work/silent")
printf '%d runs each, medians of wall seconds\n' "$runs"
printf '%-40s %8s\n' "analytics off" "$off" "collector that never answers" "$silent"
awk -v a="$silent" -v b="$off" 'BEGIN { printf "difference %.2f s (bound 3 s), ratio %.2f\n", a - b, a / b }'
