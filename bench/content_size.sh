#!/usr/bin/env bash
# What the content costs a first visit: each file of content/art and the whole content folder, raw and
# brotli'd (quality 11, as the web build's files are precompressed), JSON packed as the web build packs it.
# Prints figures only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
packed="$(mktemp -d)"
trap 'rm -rf "$packed"' EXIT
python3 tools/web/pack_content.py content "$packed"
total_raw=0
total_br=0
art_br=0
while IFS= read -r -d '' f; do
    raw=$(stat -c%s "$f")
    br=$(brotli -c -q 11 "$f" | wc -c)
    total_raw=$((total_raw + raw))
    total_br=$((total_br + br))
    rel="${f#"$packed"/}"
    if [[ "$rel" == art/* ]]; then
        art_br=$((art_br + br))
        printf '%-48s %9d raw %9d brotli\n' "$rel" "$raw" "$br"
    fi
done < <(find "$packed" -type f -print0 | sort -z)
printf 'content/art: %d bytes brotli\n' "$art_br"
printf 'content (all): %d bytes raw, %d bytes brotli\n' "$total_raw" "$total_br"
