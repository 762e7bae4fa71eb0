#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (ctest). Fails on any failure.
#   ./test.sh                     the suite on the ordinary build
#   ./test.sh --with-sanitizers   also the sanitizer build's suite and a short run of each fuzz
#                                 harness (scripts/sanitize.sh); what CI runs
set -euo pipefail
cd "$(dirname "$0")"
sanitizers=false
case "${1:-}" in
  "") ;;
  --with-sanitizers) sanitizers=true ;;
  *) echo "usage: ./test.sh [--with-sanitizers]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# A few tests hang on a module's 20 ms per-character time-out, which a virtual machine's
# scheduler stalls of up to 100 ms can miss; a failed test is tried up to three times, so a
# test that fails every time still fails the run. The run ends by naming every test that
# passed only on a retry, so one that fails now and then is seen.
log="$(mktemp)"
sanlog="$(mktemp)"
trap 'rm -f "$log" "$sanlog"' EXIT
if ! $sanitizers; then
  status=0
  (cd build && ctest --output-on-failure -j 2 --timeout 300 --repeat until-pass:3) 2>&1 | tee "$log" || status=1
  scripts/retried-tests.sh "$log"
  exit "$status"
fi

scripts/sanitize.sh build
# The two suites run side by side: their tests mostly wait on the line's time-outs, not on the
# processor. The ordinary suite's report follows the sanitizer suite's.
(cd build && ctest --output-on-failure -j 2 --timeout 300 --repeat until-pass:3) >"$log" 2>&1 &
plain=$!
status=0
scripts/sanitize.sh test 2>&1 | tee "$sanlog" || status=1
wait "$plain" || status=1
echo "--- ordinary build ---"
cat "$log"
scripts/retried-tests.sh "$sanlog" "sanitizer build"
scripts/retried-tests.sh "$log" "ordinary build"
[ "$status" -eq 0 ] || exit 1
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" scripts/sanitize.sh fuzz
