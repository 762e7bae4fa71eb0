#!/usr/bin/env bash
# Builds the Debian package of KSV500 into ./build (after the ordinary build) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
scripts/build.sh >&2
cd build
cpack -G DEB >&2
ls -t "$PWD"/ksv500_*.deb | head -1
