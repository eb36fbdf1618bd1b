#!/usr/bin/env bash
# Peak memory at the first frame: Quillpost with 200 cached Home entries and
# the sandbox answering, at its first painted Home list (and, for reference,
# at its first frame seen by the probe), against Choqok, a Qt micro-blogging
# client from Debian's "choqok" package, with no account, at its first window
# drawn (seen by the first-frame probe). Both offscreen, runs alternated.
# Usage: bench/peer/peer_memory.sh BUILD_DIR [RUNS]
# The row goes to $QUILLPOST_BENCH_RESULTS when it is set.
set -euo pipefail
build="$1"
runs="${2:-5}"
app="$build/app/quillpost"
fixture="$build/bench/timelines/cold_start_fixture"
probe="$build/bench/peer/libfirst_frame_probe.so"
peer="$(command -v choqok || true)"
row() {
  echo "$1: $2 (goal: $3) [$4]"
  [ -z "${QUILLPOST_BENCH_RESULTS:-}" ] || printf '%s\t%s\t%s\t%s\n' "$@" >> "$QUILLPOST_BENCH_RESULTS"
}
what="peak memory at the first frame vs Choqok"
if [ -z "$peer" ] || [ ! -f "$probe" ]; then
  row "$what" "not measured" "at most 0.9" "choqok or the probe is missing"
  exit 0
fi
work="$(mktemp -d)"
sandbox_pid=""
trap '[ -z "$sandbox_pid" ] || kill "$sandbox_pid" 2>/dev/null; rm -rf "$work"' EXIT
"$build/sandbox/quillpost-sandbox" --data "$work/sandbox" --port 0 --seed empty --quiet >/dev/null 2>&1 &
sandbox_pid=$!
for _ in $(seq 1 100); do [ -s "$work/sandbox/client.conf" ] && break; sleep 0.1; done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ours_home="$work/quillpost"
mkdir -p "$ours_home"
QUILLPOST_HOME="$ours_home" QUILLPOST_CREDENTIALS=file QUILLPOST_CONFIG="$work/sandbox/client.conf" \
  "$fixture" 200 >/dev/null

ours_once() {
  QUILLPOST_HOME="$ours_home" QUILLPOST_CREDENTIALS=file QUILLPOST_CONFIG="$work/sandbox/client.conf" \
    QT_QPA_PLATFORM=offscreen "$app" --first-paint-exit 2>/dev/null | grep -m1 first-list-painted \
    | sed 's/.*peak-rss-kib=//'
}
# Ours seen by the same probe: its first frame, whatever it shows.
ours_probed_once() {
  QUILLPOST_HOME="$ours_home" QUILLPOST_CREDENTIALS=file QUILLPOST_CONFIG="$work/sandbox/client.conf" \
    QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" "$app" 2>&1 >/dev/null | grep -m1 '^first-frame' \
    | sed 's/.*peak-rss-kib=//' || true
}
# A home of its own each time: no account, its first start.
peer_once() {
  local home="$work/choqok-$1"
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    LD_PRELOAD="$probe" timeout 60 dbus-run-session -- "$peer" 2>&1 >/dev/null \
    | grep -m1 '^first-frame' | sed 's/.*peak-rss-kib=//' || true
}
: > "$work/ours.txt"
: > "$work/ours-probed.txt"
: > "$work/peer.txt"
for i in $(seq 1 "$runs"); do
  ours_once >> "$work/ours.txt"
  peer_once "$i" >> "$work/peer.txt"
  ours_probed_once >> "$work/ours-probed.txt"
done
ours=$(grep -v '^$' "$work/ours.txt" | median || true)
ours_probed=$(grep -v '^$' "$work/ours-probed.txt" | median || true)
theirs=$(grep -v '^$' "$work/peer.txt" | median || true)
if [ -z "$ours" ] || [ -z "$theirs" ]; then
  row "$what" "not measured" "at most 0.9" "no first frame seen (ours: ${ours:-none}, Choqok: ${theirs:-none})"
  exit 0
fi
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
mib() { awk -v k="$1" 'BEGIN { if (k == "") print "?"; else printf "%.1f", k / 1024 }'; }
row "$what" "$ratio" "at most 0.9" \
  "medians of $runs alternated runs: $(mib "$ours") MiB at our first painted Home list ($(mib "$ours_probed") at our first frame by the probe) vs $(mib "$theirs") MiB"
