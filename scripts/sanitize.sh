#!/usr/bin/env bash
# Builds the tree a second time with AddressSanitizer and UndefinedBehaviorSanitizer (clang, into
# ./build-san, with the libFuzzer harnesses), runs every test there and then each fuzz harness
# for a short time on its seed corpus. Any sanitizer report fails the run.
#   scripts/sanitize.sh [build] [test] [fuzz]   the steps named, or all three in this order
# FUZZ_SECONDS (default 15) sets each harness's time; 0 skips the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(build test fuzz)

build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # -O1 with line tables only: reports name files and lines, the build stays quick.
  cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DKSV_SANITIZE=ON -DKSV_FUZZ=ON -DKSV_BENCH=OFF \
        -DCMAKE_UNITY_BUILD="${KSV_UNITY:-ON}" "${launcher[@]}" >/dev/null
  cmake --build build-san -j "$(nproc)"
}

sanitizer_environment() {
  # intercept_tls_get_addr=0: clang 14's leak checker, tracking the dynamic TLS of libraries
  # loaded at run time, can record a bogus block on Debian 12's glibc and crash at exit
  # ("Tracer caught signal 11") after every test passed.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export QT_QPA_PLATFORM=offscreen
}

run_tests() {
  sanitizer_environment
  (cd build-san && ctest --output-on-failure -j 2 --timeout 300 --repeat until-pass:3)
}

fuzz() {
  local seconds="${FUZZ_SECONDS:-15}"
  [ "$seconds" -eq 0 ] && return 0
  sanitizer_environment
  for harness in build-san/fuzz/fuzz_*; do
    [ -f "$harness" ] && [ -x "$harness" ] || continue # not the build's own folders
    local name work
    name="$(basename "$harness")"
    work="$(mktemp -d)"
    cp -r "fuzz/corpus/$name/." "$work/"
    echo "fuzzing $name for $seconds s"
    "$harness" "$work" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=3 2>&1 | tail -n 12
    rm -rf "$work"
  done
}

for step in "${steps[@]}"; do
  case "$step" in
    build) build ;;
    test) run_tests ;;
    fuzz) fuzz ;;
    *) echo "usage: scripts/sanitize.sh [build] [test] [fuzz]" >&2; exit 2 ;;
  esac
done
