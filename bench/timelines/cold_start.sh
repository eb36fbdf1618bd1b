#!/usr/bin/env bash
# Cold start, whole process: the time from exec to the first painted Home list
# (200 cached entries) against the same binary showing an empty window.
# Usage: bench/timelines/cold_start.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$1"
runs="${2:-15}"
app="$build/app/quillpost"
fixture="$build/bench/timelines/cold_start_fixture"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export QUILLPOST_HOME="$home" QUILLPOST_CREDENTIALS=file QT_QPA_PLATFORM=offscreen
# Nothing answers there: the launch check and the refresh fail at once, and
# what is measured is start-up and the cached list.
printf '[service]\napi_host=127.0.0.1:9\nreachability_host=127.0.0.1:9\nsecure=false\n' > "$home/service.conf"
export QUILLPOST_CONFIG="$home/service.conf"
"$fixture" >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
elapsed_ms() {
  local flag="$1" marker="$2" start end
  start=$(date +%s%N)
  "$app" "$flag" 2>/dev/null | grep -q "$marker"
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
"$app" --empty-window-exit >/dev/null 2>&1 # warm the file cache
# The two kinds of start take turns, so that a change in the machine's load
# weighs on both alike.
: > "$home/empty.ms"
: > "$home/list.ms"
for _ in $(seq 1 "$runs"); do
  elapsed_ms --empty-window-exit empty-window-painted >> "$home/empty.ms"
  elapsed_ms --first-paint-exit first-list-painted >> "$home/list.ms"
done
empty=$(median < "$home/empty.ms")
list=$(median < "$home/list.ms")
echo "cold start, median of $runs runs: empty window ${empty} ms, Home list of 200 cached entries ${list} ms"
awk -v l="$list" -v e="$empty" 'BEGIN { printf "ratio %.2f (goal: at most 1.30)\n", l / e }'
