#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing, and nothing else.
# Safe to run any number of times. A package marked "@GROUP" in the list is for one command only and is
# installed when that group is asked for: `bootstrap.sh art` (scripts/art.sh) adds Blender.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

groups=" $* "
wanted=()
while IFS= read -r line; do
    line="${line%%#*}"
    line="$(echo "$line" | tr -d '[:space:]')"
    [ -z "$line" ] && continue
    if [[ "$line" == *@* ]]; then
        [[ "$groups" == *" ${line#*@} "* ]] || continue
        line="${line%%@*}"
    fi
    wanted+=("$line")
done < "$here/packages.txt"

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "bootstrap: all ${#wanted[@]} packages present"
    exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "bootstrap: done"
