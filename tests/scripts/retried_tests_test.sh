#!/usr/bin/env bash
# scripts/retried-tests.sh names the tests that passed only on a retry, with their attempts, and
# leaves out tests that passed at once or failed every time.
set -euo pipefail
script="$1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
cat >"$log" <<'LOG'
    Start 1: Suite.Flaky
    Start 2: Suite.Steady
1/4 Test #2: Suite.Steady .....................   Passed    0.00 sec
2/4 Test #1: Suite.Flaky ......................***Failed    0.02 sec
    Start 1: Suite.Flaky
    Start 3: Formats/Table.Case/ksv
3/4 Test #3: Formats/Table.Case/ksv ...........***Timeout 300.01 sec
    Test #1: Suite.Flaky ......................***Failed    0.02 sec
    Start 1: Suite.Flaky
    Test #1: Suite.Flaky ......................   Passed    0.04 sec
    Test #3: Formats/Table.Case/ksv ...........   Passed    1.02 sec
4/4 Test #4: Suite.Broken .....................***Failed    0.02 sec
    Test #4: Suite.Broken .....................***Failed    0.02 sec
LOG
expected='Tests that passed only on a retry (ordinary build):
  Suite.Flaky (3 attempts)
  Formats/Table.Case/ksv (2 attempts)'
actual="$("$script" "$log" "ordinary build")"
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$actual" >&2
  exit 1
fi
printf '1/1 Test #1: Suite.Steady ....   Passed    0.00 sec\n' >"$log"
[ "$("$script" "$log")" = "No test needed a retry." ]
