#!/usr/bin/env bash
# Sets up what is missing, builds Fizzmoor with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFIZZMOOR_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
