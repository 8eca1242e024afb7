#!/usr/bin/env bash
# A long headless replay of the demo: walking the village and talking to the
# Elder and the Sage, over and over. Prints the peak memory of a short run and
# of the long one; the long run must not need more than the short one (plus a
# margin for the pages of the maps and pictures it reaches later).
#   scripts/soak.sh [FRAMES] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-100000}
build=${2:-build}
short=3000
margin_kb=${ZARKIT_SOAK_MARGIN_KB:-4096}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# New game, then rounds of 800 frames from the start (10, 9) that end where
# they began: to the Elder at (5, 5) and back, then to the Sage at (15, 4)
# and back, declining her offer.
{
  echo "385 Enter"
  for ((t = 500; t + 800 < frames; t += 800)); do
    printf '%d Left 40\n%d Up 24\n%d Enter\n%d Enter\n%d Down 24\n%d Right 40\n' \
      $t $((t + 45)) $((t + 80)) $((t + 150)) $((t + 240)) $((t + 270))
    s=$((t + 330))
    printf '%d Right 40\n%d Up 32\n%d Enter\n%d Down\n%d Enter\n%d Enter\n%d Down 32\n%d Left 40\n' \
      $s $((s + 45)) $((s + 90)) $((s + 160)) $((s + 170)) $((s + 240)) $((s + 290)) $((s + 330))
  done
} >"$work/keys.txt"

# Runs the player and prints its peak resident memory in kB (VmHWM, read
# until the process ends) and the frame it reached.
peak_of() {
  local run_frames=$1 peak=0 hwm
  "$build"/bin/zarplayer --headless --seed 1 --frames "$run_frames" --input "$work/keys.txt" \
    --game "$build"/demo --dump-state "$work/state.json" x x Window &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$hwm" && "$hwm" -gt "$peak" ]] && peak=$hwm
    sleep 0.05
  done
  wait "$pid"
  echo "$peak"
}

begin=$(date +%s)
early=$(peak_of "$short")
late=$(peak_of "$frames")
seconds=$(($(date +%s) - begin))
where=$(sed -n 's/.*"MapId": *\([0-9]*\).*/\1/p' "$work/state.json" | head -1)
echo "soak: peak memory ${early} kB after $short frames, ${late} kB after $frames frames (${seconds}s; last on map ${where:-?})"
if ((late > early + margin_kb)); then
  echo "soak: memory grew by $((late - early)) kB" >&2
  exit 1
fi
