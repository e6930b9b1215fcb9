#!/usr/bin/env bash
# The computer's matches, played headless on three set-ups, must end in the
# same states to the last bit: the default build, a build for this very
# processor, and the default build with glibc's AVX2 and FMA maths paths
# switched off.
#   computer_determinism_check.sh FINGERPRINT FINGERPRINT_NATIVE
set -euo pipefail
default=$1
native=$2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
a=$("$default")
b=$("$native")
c=$(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$default")
echo "default:"
echo "$a"
if [[ "$a" != "$b" ]]; then echo "FAILED: -march=native differs:"; echo "$b"; exit 1; fi
if [[ "$a" != "$c" ]]; then echo "FAILED: without AVX2 and FMA differs:"; echo "$c"; exit 1; fi
echo "the same on -march=native and without AVX2 and FMA"
