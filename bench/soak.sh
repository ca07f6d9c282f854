#!/usr/bin/env bash
# The long soak: the autoplay player plays SESSIONS whole games (default 1000) from one seed, and the run is
# summed up: wins (those that failed and retried among them), fails, stuck sessions, crashes, rules broken,
# game minutes per win (the median of the won sessions) and the resident memory every 100 sessions, with
# its growth from the 100th session to the last. Exits 1 unless there are no stuck, crashed or faulty
# sessions and the memory stays within 10%.
#   bench/soak.sh [SESSIONS] [SEED] [HEADLESS_BINARY]
# Default binary: build/release/apps/headless/vitrak_headless. The verdict lines go to soak.jsonl in the
# work folder (kept with the traces of the sessions that went wrong; its path is printed at the end).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
sessions="${1:-1000}"
seed="${2:-1}"
binary="${3:-build/release/apps/headless/vitrak_headless}"
[ -x "$binary" ] || { echo "no headless binary at $binary (build the release preset)" >&2; exit 2; }
work="$(mktemp -d /tmp/vitrak-soak.XXXXXX)"

start=$(date +%s)
set +e
"$binary" --bot --seed "$seed" --sessions "$sessions" --data "$work" --quiet >"$work/soak.jsonl"
code=$?
set -e
seconds=$(($(date +%s) - start))

python3 - "$work/soak.jsonl" "$seconds" "$sessions" "$code" <<'EOF'
import json, statistics, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
verdicts = [l for l in lines if l.get("kind") == "verdict"]
memory = [l for l in lines if l.get("kind") == "memory"]
count = lambda v: sum(1 for l in verdicts if l["verdict"] == v)
wins = [l["minutes"] for l in verdicts if l["verdict"] in ("won", "failed-and-retried")]
print(f"sessions {len(verdicts)} in {sys.argv[2]} s: won {len(wins)} (failed and retried {count('failed-and-retried')}), "
      f"fails {sum(l['fails'] for l in verdicts)}, stuck {count('stuck')}, crashed {count('crashed')}, "
      f"rules broken {count('fault')}")
if wins:
    print(f"game minutes per win: median {statistics.median(wins):.2f}, min {min(wins):.2f}, max {max(wins):.2f}")
for m in memory:
    print(f"after {m['sessions']:>5} sessions: resident {m['rssKb']} kB, peak {m['peakKb']} kB")
if len(memory) >= 2:
    first = next((m for m in memory if m["sessions"] >= 100), memory[0])
    print(f"resident memory from session {first['sessions']} to {memory[-1]['sessions']}: "
          f"{100.0 * (memory[-1]['rssKb'] - first['rssKb']) / first['rssKb']:+.1f}%")
for l in verdicts:
    if l["verdict"] not in ("won", "failed-and-retried"):
        print(f"session {l['session']} {l['verdict']}: {l.get('why')} [{l.get('where')}] trace {l.get('trace')}")
if len(verdicts) < int(sys.argv[3]):
    # The process itself went down (a signal, a sanitizer): the session after the last verdict crashed.
    print(f"crashed: the player stopped after {len(verdicts)} of {sys.argv[3]} sessions, exit code {sys.argv[4]}")
EOF
echo "verdicts: $work/soak.jsonl"
exit "$code"
