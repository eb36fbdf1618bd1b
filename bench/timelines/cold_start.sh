#!/usr/bin/env bash
# Cold start, whole process: the time from exec to the first painted Home
# list with N cached entries against the same binary showing an empty window,
# for N = 200, 2,000 and 20,000. The two kinds of start take turns, so that a
# change in the machine's load weighs on both alike.
# Usage: bench/timelines/cold_start.sh BUILD_DIR [RUNS]
# Rows of the closing table go to $QUILLPOST_BENCH_RESULTS when it is set.
set -euo pipefail
build="$1"
runs="${2:-15}"
app="$build/app/quillpost"
fixture="$build/bench/timelines/cold_start_fixture"
work="$(mktemp -d)"
sandbox_pid=""
trap '[ -z "$sandbox_pid" ] || kill "$sandbox_pid" 2>/dev/null; rm -rf "$work"' EXIT
export QUILLPOST_CREDENTIALS=file QT_QPA_PLATFORM=offscreen

# The service answers, as it does for a user: the launch check passes and
# the requests (made after the first frame) are not part of the figure.
"$build/sandbox/quillpost-sandbox" --data "$work/sandbox" --port 0 --seed empty --quiet >/dev/null 2>&1 &
sandbox_pid=$!
for _ in $(seq 1 100); do [ -s "$work/sandbox/client.conf" ] && break; sleep 0.1; done
[ -s "$work/sandbox/client.conf" ] || { echo "the sandbox did not start" >&2; exit 1; }
export QUILLPOST_CONFIG="$work/sandbox/client.conf"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
row() {
  echo "$1: $2 (goal: $3) [$4]"
  [ -z "${QUILLPOST_BENCH_RESULTS:-}" ] || printf '%s\t%s\t%s\t%s\n' "$@" >> "$QUILLPOST_BENCH_RESULTS"
}
# Runs the app with a flag; prints "milliseconds peak-KiB", the time taken
# when the marker line arrives (the process's own ending is not counted).
start_once() {
  local flag="$1" marker="$2" start
  start=$(date +%s%N)
  "$app" "$flag" 2>/dev/null | while IFS= read -r line; do
    case "$line" in
      "$marker"*) echo "$(( ($(date +%s%N) - start) / 1000000 )) ${line##*peak-rss-kib=}" > "$work/once.txt" ;;
    esac
  done
  [ -s "$work/once.txt" ] || { echo "no $marker from $app $flag" >&2; exit 1; }
  cat "$work/once.txt"
  rm -f "$work/once.txt"
}

# Instructions from exec to the marker (callgrind, stopping where the marker
# is printed).
instructions() {
  local out="$work/callgrind"
  rm -rf "$out" && mkdir -p "$out"
  valgrind --tool=callgrind --callgrind-out-file="$out/out.%p" --dump-before='StartupProbe::markerReached*' \
    --dump-instr=no "$app" "$1" >/dev/null 2>&1 || true
  # The first dump holds the counts up to the marker.
  local first
  first=$(ls "$out"/out.*.1 2>/dev/null | head -1)
  [ -n "$first" ] && sed -n 's/^summary: //p' "$first"
}

for count in 200 2000 20000; do
  home="$work/home-$count"
  mkdir -p "$home"
  export QUILLPOST_HOME="$home"
  "$fixture" "$count" >/dev/null
  bytes=$(stat -c %s "$home"/*/home.db 2>/dev/null || find "$home" -name home.db -printf '%s\n' | head -1)
  "$app" --empty-window-exit >/dev/null 2>&1 # warm the file cache
  "$app" --first-paint-exit >/dev/null 2>&1 || true # and the settings' first writes
  : > "$work/empty.txt"
  : > "$work/list.txt"
  for _ in $(seq 1 "$runs"); do
    start_once --empty-window-exit empty-window-painted >> "$work/empty.txt"
    start_once --first-paint-exit first-list-painted >> "$work/list.txt"
  done
  empty=$(cut -d' ' -f1 "$work/empty.txt" | median)
  list=$(cut -d' ' -f1 "$work/list.txt" | median)
  empty_peak=$(cut -d' ' -f2 "$work/empty.txt" | median)
  list_peak=$(cut -d' ' -f2 "$work/list.txt" | median)
  case "$count" in 200) goal="at most 1.2" ;; 2000) goal="at most 1.3" ;; *) goal="at most 1.5" ;; esac
  ratio=$(awk -v l="$list" -v e="$empty" 'BEGIN { printf "%.2f", l / e }')
  # Instructions to the marker, which the machine's load does not change.
  counted=""
  if command -v valgrind >/dev/null; then
    empty_ir=$(instructions --empty-window-exit)
    list_ir=$(instructions --first-paint-exit)
    [ -z "$empty_ir" ] || [ -z "$list_ir" ] || counted=$(awk -v l="$list_ir" -v e="$empty_ir" \
      'BEGIN { printf "; instructions %.1f M vs %.1f M: %.2f", e / 1e6, l / 1e6, l / e }')
  fi
  row "cold start to the Home list, $count cached entries vs an empty window" "$ratio" "$goal" \
    "medians of $runs paired runs: ${empty} vs ${list} ms${counted}; peak memory at the first frame ${empty_peak} vs ${list_peak} KiB; cache file ${bytes:-?} B"
done
