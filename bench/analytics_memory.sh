#!/usr/bin/env bash
# Whole-process memory of a long session: the peak resident set of the headless game after CYCLES trips to
# the background and back (each one sends analytics: an app activation and its design event), against the
# same frames without them. The analytics kept in memory are bounded, so the two should stay close.
#   bench/analytics_memory.sh [HEADLESS_BINARY] [CYCLES]
# Default binary: build/release/apps/headless/vitrak_headless; default cycles: 50000.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
binary="${1:-build/release/apps/headless/vitrak_headless}"
cycles="${2:-50000}"
[ -x "$binary" ] || { echo "no headless binary at $binary (build the release preset)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Both scripts reach the main menu the same way and then have the same number of lines and frames, so the
# runner's parsed script weighs the same in both; "timescale 1" changes nothing.
write_scenario() { # FILE FIRST SECOND
    {
        printf 'load 0\nframes 2\ntap-button AcceptButton\nawait-scene Scenes/MainMenu 5\nadvance 2\n'
        for ((i = 0; i < cycles; ++i)); do printf '%s\n%s\nframes 1\n' "$2" "$3"; done
    } >"$1"
}
write_scenario "$work/cycles.scenario" "pause on" "pause off"
write_scenario "$work/frames.scenario" "timescale 1" "timescale 1"

peak_kb() { # SCENARIO DATA_DIR
    /usr/bin/time -f '%M' -o "$work/rss" "$binary" --scenario "$1" --data "$2" --quiet >/dev/null
    cat "$work/rss"
}
with_cycles=$(peak_kb "$work/cycles.scenario" "$work/data-cycles")
without=$(peak_kb "$work/frames.scenario" "$work/data-frames")
records=$(wc -l <"$work/data-cycles/analytics.jsonl")
echo "cycles=$cycles analytics_records=$records peak_rss_kb_with_cycles=$with_cycles peak_rss_kb_same_frames=$without" \
    "ratio=$(awk -v a="$with_cycles" -v b="$without" 'BEGIN { printf "%.3f", a / b }')"
