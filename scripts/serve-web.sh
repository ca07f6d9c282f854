#!/usr/bin/env bash
# Builds the web version (Emscripten, the "web" preset) and serves it on 127.0.0.1, printing the address
# to open. --lan listens on every interface too and prints this machine's addresses, for a phone on the
# same network. --port N picks the port (default 8080); --no-build serves what is already built.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

port=8080
bind=127.0.0.1
build=1
while [ $# -gt 0 ]; do
    case "$1" in
        --lan) bind=0.0.0.0 ;;
        --port) port="$2"; shift ;;
        --no-build) build=0 ;;
        *) echo "serve-web: unknown option $1 (use --lan, --port N, --no-build)" >&2; exit 2 ;;
    esac
    shift
done

site=build/web/apps/web/site
if [ "$build" = 1 ]; then
    export NODE_PATH=/usr/share/nodejs
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$(nproc)" --target vitrak_web
fi
[ -f "$site/vitrak.wasm" ] || { echo "serve-web: no web build in $site" >&2; exit 1; }

echo "Vitrak (web) at http://127.0.0.1:$port/"
if [ "$bind" = 0.0.0.0 ]; then
    for address in $(hostname -I 2>/dev/null); do
        case "$address" in *:*) ;; *) echo "  on this network: http://$address:$port/" ;; esac
    done
    echo "  (a phone's browser installs it from there; offline play needs https or localhost)"
fi
echo "Ctrl+C stops the server."
# Precompressed files (brotli, gzip) with Content-Encoding, and revalidated caching.
exec python3 scripts/serve-site.py "$site" --port "$port" --bind "$bind"
