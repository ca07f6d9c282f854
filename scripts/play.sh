#!/usr/bin/env bash
# Builds the game and plays it. Until the windowed front ends exist this runs the headless front end on the
# build table's first scene and prints what happens, frame by frame, as JSON lines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vitrak_headless
exec ./build/release/apps/headless/vitrak_headless --seconds 5 --data "${VITRAK_DATA:-$HOME/.local/share/vitrak}" "$@"
