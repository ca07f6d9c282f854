#!/usr/bin/env bash
# How readable the house is on a phone: draws both world scenes offscreen (Mesa llvmpipe) from fixed
# viewpoints, prints each picture's mean luminance (0..255) and the contrast of the object in view, and
# fails when a viewpoint goes black. Pictures: build/<preset>/tests/look/shots/*.png.
# BUILD_PRESET picks the native build (default asan). Also part of `ctest` (label "look").
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${BUILD_PRESET:-asan}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-6}" --target house_look_tests >/dev/null
status=0
EGL_PLATFORM=surfaceless "./build/$preset/tests/look/house_look_tests" > "build/$preset/tests/look/report.txt" 2>&1 || status=$?
grep -E '^look |FAILED|Failure' "build/$preset/tests/look/report.txt" || true
echo "pictures in build/$preset/tests/look/shots"
exit "$status"
