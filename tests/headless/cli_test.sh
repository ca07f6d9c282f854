#!/usr/bin/env bash
# The headless front end's command line: every flag value it cannot run exactly as asked is refused with
# a message naming the flag and exit status 2, before anything runs; sound ones run.
#   tests/headless/cli_test.sh PATH/TO/vitrak_headless
set -uo pipefail
binary="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# run EXPECTED_STATUS STDERR_FRAGMENT ARGS...: runs the binary and checks its status and stderr.
run() {
    local want="$1" fragment="$2"
    shift 2
    # A flag the front end misreads can make it run for ever; that counts as a failure too.
    timeout 120 "$binary" --data "$work/data" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$want" ] || { [ -n "$fragment" ] && ! grep -qF -- "$fragment" "$work/err"; }; then
        echo "FAIL: vitrak_headless $* exited $got (expected $want, stderr with \"$fragment\"):"
        head -c 600 "$work/err"
        failures=$((failures + 1))
    fi
}

# Refused: out of range, not a number, empty, or a frame count the run could not represent.
run 2 "--seconds 40000000.000000 at a step of" --seconds 4e7
run 2 "more than 100000000 frames" --seconds 1e9
run 2 "more than 100000000 frames" --seconds 1000000 --step 0.001
run 2 "--seconds is shorter than one frame step" --seconds 0.001
run 2 "--seconds needs a positive number" --seconds -1
run 2 "--seconds needs a number" --seconds nan
run 2 "--seconds needs a number" --seconds 1e999
run 2 "--seconds needs a number" --seconds ""
run 2 "--step must be from 0.0001 to 1 second" --step 1e-40
run 2 "--step must be from 0.0001 to 1 second" --step 2
run 2 "--step needs a positive number" --step 0
run 2 "--frames needs a whole number from 1 to 100000000, got \"\"" --frames ""
run 2 "--frames needs a whole number" --frames 1.5
run 2 "--frames needs a whole number" --frames -3
run 2 "--frames needs a whole number" --frames 0
run 2 "--frames needs a whole number" --frames 100000001
run 2 "--frames needs a whole number" --frames 12abc
run 2 "--seed needs a whole number" --seed 1e3
run 2 "--seed needs a whole number" --seed 18446744073709551616
run 2 "--scene needs a whole number from 0 to 2147483647, got \"99999999999\"" --scene 99999999999
run 2 "--frames needs a value" --frames
run 2 "unknown option --frame" --frame 3
run 2 "--sessions needs a whole number from 1 to 1000000" --bot --sessions 0
run 2 "--sessions, --session and --minutes go with --bot" --sessions 3
run 2 "--session needs a whole number" --bot --session x
run 2 "--minutes needs a positive number" --bot --minutes -1
run 2 "--bot plays the whole game" --bot --scenario tests/scenarios/boot.scenario

# Sound ones run.
run 0 "" --scene 0 --frames 3 --quiet
run 0 "" --scene 0 --seconds 0.5 --step 0.05 --seed 18446744073709551615 --quiet

# Text that is not UTF-8 (a remote value with a stray byte) reaches the trace replaced, and the run goes on.
run 0 "" --scene 0 --seconds 2 --set $'/gameAnalytics/remoteConfig/SpawnTime=4\xff2'
if ! grep -q $'SpawnTime \\\\"4\xef\xbf\xbd2\\\\" is not a number' "$work/out"; then
    echo "FAIL: the trace has no warning about the remote SpawnTime with the byte replaced:"
    grep -a SpawnTime "$work/out" | head -5
    failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "every case passed"
exit $((failures > 0))
