#!/usr/bin/env bash
# Lists the tests of a ctest log (run with --repeat until-pass:N) that passed only on a retry,
# with the number of attempts they took, so a test that fails now and then is seen.
#   scripts/retried-tests.sh LOG [TITLE]
set -euo pipefail
log="$1"
title="${2:-}"
awk -v title="$title" '
  match($0, /Test +#[0-9]+: [^ ]+ \.+ *(\*\*\*)?[A-Za-z]+/) {
    line = substr($0, RSTART, RLENGTH)
    sub(/Test +#[0-9]+: /, "", line)
    name = line; sub(/ .*/, "", name)
    result = line; sub(/.*[ *]/, "", result)
    if (!(name in attempts)) order[++count] = name
    attempts[name]++
    last[name] = result
  }
  END {
    n = 0
    for (i = 1; i <= count; i++) {
      name = order[i]
      if (attempts[name] > 1 && last[name] == "Passed") {
        if (n++ == 0) print "Tests that passed only on a retry" (title == "" ? "" : " (" title ")") ":"
        print "  " name " (" attempts[name] " attempts)"
      }
    }
    if (n == 0) print "No test needed a retry" (title == "" ? "" : " (" title ")") "."
  }' "$log"
