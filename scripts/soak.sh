#!/usr/bin/env bash
# A long headless replay of the demo: walking the village and talking to the
# Elder and the Sage, over and over, with a restart before every round. Prints the peak memory of a short run and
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

# Rounds of 1000 frames: F12 back to the title and a new game, then from the
# start (10, 9) to the Elder at (5, 5) and back, and to the Sage at (15, 4)
# and back, declining her offer. The restart puts the hero back where the
# round expects him, however the village's animals got in his way.
{
  for ((t = 0; t + 1000 <= frames; t += 1000)); do
    printf '%d F12\n%d Enter\n' $t $((t + 150))
    w=$((t + 300))
    printf '%d Left 40\n%d Up 24\n%d Enter\n%d Enter\n%d Down 24\n%d Right 40\n' \
      $w $((w + 45)) $((w + 80)) $((w + 150)) $((w + 240)) $((w + 270))
    s=$((w + 330))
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
where=$(awk '/"Party": \{/ { party = 1 } party && /"MapId"/ { gsub(/[^0-9]/, ""); print; exit }' "$work/state.json")
echo "soak: peak memory ${early} kB after $short frames, ${late} kB after $frames frames (${seconds}s; the hero last on map ${where:-?})"
if ((late > early + margin_kb)); then
  echo "soak: memory grew by $((late - early)) kB" >&2
  exit 1
fi
