#!/usr/bin/env bash
# The web store under kills: Chromium killed with SIGKILL (browser and every process it started, as a
# phone's system kills it) at random moments while the game saves, then the page opened again on the
# same profile, KILLS times (tests/web/storekill.mjs says how each reopen is judged). Prints a line per
# kill and the totals: kills, corrupt, completed saves lost, the oldest lost save's age at the kill,
# whether the consent was asked again, and how long saves took to complete.
#   bench/web_store_kill.sh [KILLS] [SEED] [WINDOW_MS]
# Defaults: 100 kills, seed 1, kills within 3000 ms of the saves' start. The web build it plays is the
# game's own with the page's scenario lines switched on (build/web-screens, as scripts/screens.sh builds
# it), so the puzzle step and the coins are saved as well as the consent and the settings.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
kills="${1:-100}"
seed="${2:-1}"
window="${3:-3000}"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -B build/web-screens -DVITRAK_WEB_SCENARIOS=ON >/dev/null
cmake --build build/web-screens -j "${JOBS:-6}" --target vitrak_web >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
node tests/web/storekill.mjs build/web-screens/apps/web/site --kills "$kills" --seed "$seed" --window "$window"
