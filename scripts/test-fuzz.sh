#!/usr/bin/env bash
# Builds every libFuzzer target (the "fuzz" preset: clang with the address and undefined-behaviour
# sanitizers, stopping at the first report of either) and runs each one briefly from its seed corpus. Not part of test.sh: a clang build of the
# whole engine is too slow for the CI budget. Usage: scripts/test-fuzz.sh [SECONDS_PER_TARGET] (default 20)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-20}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
dir=build/fuzz/tests/fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# libFuzzer writes what it finds into the first corpus folder: a scratch one, so the seeds in the
# repository stay as they are.
run() { # TARGET [OPTIONS...] [SEED_FOLDER]
    local target="$1"
    shift
    local options=() seeds=()
    for a in "$@"; do if [[ "$a" == -* ]]; then options+=("$a"); else seeds+=("$a"); fi; done
    mkdir -p "$work/$target"
    echo "== $target ($seconds s)"
    "$dir/$target" -max_total_time="$seconds" "${options[@]}" "$work/$target" "${seeds[@]}" 2>"$work/$target.log" || {
        tail -n 40 "$work/$target.log"
        exit 1
    }
}
run scene_fuzzer -dict=tests/fuzz/scene.dict tests/fuzz/corpus
run wav_fuzzer
run prefs_fuzzer tests/fuzz/prefs-corpus
run ogg_fuzzer tests/data/audio
run gltf_fuzzer tests/fuzz/gltf-corpus
echo "every fuzz target built and ran clean"
