#!/usr/bin/env bash
# Screenshots of a playthrough on a phone held sideways (844x390 CSS px, touch, device scale 1) into
# docs/screens/: the menu, the intro, every room of both worlds, each close-up, subtitles, the detection
# warning, the catch and both result popups (tests/web/screens.mjs says what each shows), and into
# docs/screens/lang/ the main menu, a subtitle and the hint panel in every language the game speaks. Prints each
# picture's mean luminance and fails when one reads black or a step of the playthrough fails.
# The web build it plays is the game's own with the page's scenario lines switched on
# (VITRAK_WEB_SCENARIOS), in build/web-screens. pngquant (if installed) shrinks the pictures.
# OUT picks another folder; VITRAK_SCREENS=playthrough, caught or lang (or a list of them) runs only those
# sessions. docs/screens/before/ holds an older set for docs/screens/compare.md and is left alone.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out="${OUT:-docs/screens}"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -B build/web-screens -DVITRAK_WEB_SCENARIOS=ON >/dev/null
cmake --build build/web-screens -j "${JOBS:-6}" --target vitrak_web >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
export VITRAK_SCREENS="${VITRAK_SCREENS:-playthrough,caught,lang}"
case "$VITRAK_SCREENS" in *playthrough*|*caught*) rm -f "$out"/*.png ;; esac
case "$VITRAK_SCREENS" in *lang*) rm -f "$out"/lang/*.png ;; esac
node tests/web/screens.mjs build/web-screens/apps/web/site "$out"
pictures=("$out"/*.png "$out"/lang/*.png)
[ ${#pictures[@]} -gt 0 ] || exit 0
if command -v pngquant >/dev/null; then
    pngquant --quality 45-80 --nofs --speed 3 --force --ext .png "${pictures[@]}"
fi
du -ch "${pictures[@]}" | tail -1
