#!/usr/bin/env bash
# Builds the game and plays it: in a desktop window where a display exists, otherwise as the web build
# served on 127.0.0.1 (open the printed address; --lan also listens for a phone on the same network).
# --headless runs the headless front end on the first scene instead and prints what happens as JSON lines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
if [ "${1:-}" = "--headless" ]; then
    shift
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)" --target vitrak_headless
    exec ./build/release/apps/headless/vitrak_headless --seconds 5 --data "${VITRAK_DATA:-$HOME/.local/share/vitrak}" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec bash scripts/play-desktop.sh "$@"
fi
exec bash scripts/serve-web.sh "$@"
