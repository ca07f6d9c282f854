#!/usr/bin/env bash
# Rebuilds the committed art (content/art/) with Blender, installing Blender first if it is missing.
# Only this command needs Blender: playing and testing read the committed files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/bootstrap.sh" art
exec /usr/bin/python3 "$here/../tools/art/build.py" "$@"
