#!/usr/bin/env bash
# The rendering tests that need more than the unit suites: the GL tests drawing offscreen through Mesa
# (built and run by ctest with the rest, label "gl"), and the browser tests of the web build in headless
# Chromium. Run after scripts/bootstrap.sh; BUILD_PRESET picks the native build the GL tests come from, and
# VITRAK_GL_TESTS=0 leaves them out (when the full ctest run has already run them).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${BUILD_PRESET:-asan}"
jobs="$(nproc)"

if [ "${VITRAK_GL_TESTS:-1}" != 0 ]; then
    echo "== GL tests (offscreen, Mesa llvmpipe)"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" --target render_gl_tests
    ctest --preset "$preset" -L gl --timeout 600
fi

echo "== web build"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target vitrak_web
site=build/web/apps/web/site
for f in vitrak.wasm vitrak.js vitrak.data; do
    printf '  %-12s %8d bytes, %8d gzipped, %8d brotli\n' "$f" "$(stat -c %s "$site/$f")" "$(stat -c %s "$site/$f.gz")" \
        "$(stat -c %s "$site/$f.br" 2>/dev/null || echo 0)"
done

echo "== browser tests (Playwright, headless Chromium)"
(cd tests/web && npm ci --no-audit --no-fund >/dev/null && VITRAK_WEB_SITE="$PWD/../../$site" node --test --test-concurrency=1 web.test.mjs serve.test.mjs)
