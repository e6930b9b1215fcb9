#!/usr/bin/env bash
# Sets up what is missing, builds Fizzmoor and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target fizzmoor -j"$(nproc)"
# The game reads assets/ from the folder it is started in: this one.
exec ./build/fizzmoor
