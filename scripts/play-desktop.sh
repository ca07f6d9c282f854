#!/usr/bin/env bash
# Builds the desktop front end (release) and opens the game in a window. Options go to vitrak_desktop
# (--scene, --size WxH, --fullscreen, --fps N, --no-vsync; --help lists them).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vitrak_desktop
exec ./build/release/apps/desktop/vitrak_desktop --data "${VITRAK_DATA:-$HOME/.local/share/vitrak}" "$@"
