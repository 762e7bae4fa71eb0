#!/usr/bin/env bash
# Takes the pictures of the README and the manuals (docs/images/*.png): the program against
# the simulated module, offscreen, each page in a typical state. Re-running it changes a
# picture only when the program's look changed. Usage: scripts/screenshots.sh [ksvscreenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/tools/screenshots/ksvscreenshots}"
if [[ ! -x $tool ]]; then
  echo "screenshots.sh: $tool is missing; build first (scripts/build.sh)" >&2
  exit 1
fi
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen LC_ALL=C TZ=UTC "$tool" docs/images
