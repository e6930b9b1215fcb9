#!/usr/bin/env bash
# Plays a scripted session of 4,000 frames (title, selection, matches,
# pauses) under valgrind's memcheck: no errors and no definite leaks allowed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh valgrind
cmake -S . -B build-valgrind -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIZZMOOR_TESTS=ON >/dev/null
cmake --build build-valgrind -j"$(nproc)" --target fizzmoor_soak
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  valgrind --error-exitcode=3 --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions=tests/valgrind.supp build-valgrind/tests/fizzmoor_soak 4000 3
