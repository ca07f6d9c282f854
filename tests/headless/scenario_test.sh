#!/usr/bin/env bash
# One scenario script from an empty data folder, as at a first launch. The folder is emptied by every run,
# so a repeated run (ctest --repeat) never starts from what an earlier one stored; it stays afterwards
# for a look at what the run wrote.
#   tests/headless/scenario_test.sh PATH/TO/vitrak_headless SCENARIO DATA_DIR
set -euo pipefail
rm -rf "$3"
exec "$1" --scenario "$2" --data "$3" --quiet
