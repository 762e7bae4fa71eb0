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
# test that fails every time still fails the run.
if ! $sanitizers; then
  cd build
  exec ctest --output-on-failure -j 2 --timeout 300 --repeat until-pass:3
fi

scripts/sanitize.sh build
# The two suites run side by side: their tests mostly wait on the line's time-outs, not on the
# processor. The ordinary suite's report follows the sanitizer suite's.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
(cd build && ctest --output-on-failure -j 2 --timeout 300 --repeat until-pass:3) >"$log" 2>&1 &
plain=$!
status=0
scripts/sanitize.sh test || status=1
wait "$plain" || status=1
echo "--- ordinary build ---"
cat "$log"
[ "$status" -eq 0 ] || exit 1
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" scripts/sanitize.sh fuzz
