#!/usr/bin/env bash
# Configures and builds into ./build (Ninja, RelWithDebInfo). Unity batches keep a build from
# scratch short; KSV_UNITY=OFF builds every file on its own (quicker after a one-file edit).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD="${KSV_UNITY:-ON}" >/dev/null
cmake --build build -j "$(nproc)"
