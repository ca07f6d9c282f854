#!/usr/bin/env bash
# A short run of the autoplay player through the real game: every session must end won (or won after a
# failed run), and a session played alone again (--session) must repeat its verdict line exactly.
#   tests/headless/bot_test.sh PATH/TO/vitrak_headless [SESSIONS] [SEED]
set -uo pipefail
binary="$1"
sessions="${2:-8}"
seed="${3:-17}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$binary" --bot --seed "$seed" --sessions "$sessions" --data "$work/run" --quiet >"$work/run.jsonl"
status=$?
if [ "$status" != 0 ]; then
    echo "FAIL: the run exited $status:"
    grep -v '"verdict":"won"' "$work/run.jsonl" | head -c 3000
    exit 1
fi
python3 - "$work" "$binary" "$seed" "$sessions" <<'PY'
import json, subprocess, sys
work, binary, seed, sessions = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
lines = [json.loads(l) for l in open(f"{work}/run.jsonl")]
verdicts = [l for l in lines if l.get("kind") == "verdict"]
bad = [v for v in verdicts if v["verdict"] not in ("won", "failed-and-retried")]
if len(verdicts) != sessions or bad:
    sys.exit(f"FAIL: {len(verdicts)} verdicts of {sessions}, not won: {bad}")
# The last fresh session, played alone: the same seed, the same moves, the same verdict.
fresh = [v for v in verdicts if v["data"] == "fresh"][-1]
out = subprocess.run([binary, "--bot", "--seed", seed, "--session", str(fresh["session"]), "--data", f"{work}/replay",
                      "--quiet"], capture_output=True, text=True, check=True).stdout
again = [json.loads(l) for l in out.splitlines() if '"verdict"' in l]
if again != [fresh]:
    sys.exit(f"FAIL: session {fresh['session']} replayed as {again}, first played as {fresh}")
print(f"{sessions} sessions won; session {fresh['session']} replays exactly")
PY
