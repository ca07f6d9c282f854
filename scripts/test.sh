#!/usr/bin/env bash
# Everything CI runs: install what is missing, build once with the sanitizers (benchmarks and front ends
# included, so they must compile), run every suite, then build the web version and run the browser tests.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh

jobs="$(nproc)"
echo "== build (address + undefined-behaviour sanitizers)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

echo "== tests (unit, scenarios, physics reference, offscreen GL)"
ctest --preset asan -j "$jobs" --timeout 600

# The GL tests ran above; this adds the web build, its payload figures and the browser tests.
VITRAK_GL_TESTS=0 bash scripts/test-render.sh
