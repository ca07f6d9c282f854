#!/usr/bin/env bash
# Everything CI runs: install what is missing, build with the sanitizers, run every suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh

jobs="$(nproc)"
echo "== build (address + undefined-behaviour sanitizers)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

echo "== tests"
ctest --preset asan -j "$jobs" --timeout 600

echo "== release build (benchmarks and the play command compile)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
