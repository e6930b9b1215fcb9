#!/usr/bin/env bash
# The same seeded play, run on three set-ups, must end in the same state to
# the last bit: the default build, a build for this very processor, and the
# default build with glibc's AVX2 and FMA maths paths switched off (which
# alone changes the C library's sin and cos on such processors).
#   determinism_check.sh SYNCTEST SYNCTEST_NATIVE
set -euo pipefail
default=$1
native=$2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for seed in 5 6; do
  a=$("$default" 36000 "$seed")
  b=$("$native" 36000 "$seed")
  c=$(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$default" 36000 "$seed")
  echo "default:           $a"
  echo "-march=native:     $b"
  echo "no AVX2, no FMA:   $c"
  if [[ "$a" != "$b" || "$a" != "$c" ]]; then
    echo "FAILED: seed $seed ends differently"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
