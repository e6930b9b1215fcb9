#!/usr/bin/env bash
# Sets up what is missing, builds the benchmarks and runs them all:
# frame costs against a plain copy of the window, the collision pass, the
# computer opponent's decision and its levels' ladder,
# start-up to the first frame, peak memory over a minute of play, and the
# processor share at 60 frames a second in a real X window.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFIZZMOOR_BENCH=ON -DFIZZMOOR_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
bin=build-bench/bench

echo "== Frames (x_copy: time over one plain copy of the window's pixels)"
SDL_VIDEODRIVER=dummy "$bin/fizzmoor_bench" "$@"

echo "== The computer opponent's decision in a frame (processor time; p99_us: the 99th percentile frame)"
"$bin/fizzmoor_bench_computer"

echo "== The computer's levels, 50 matches each way, sides swapped (water guns, then duck guns)"
SDL_VIDEODRIVER=dummy "$bin/fizzmoor_ladder" 50
SDL_VIDEODRIVER=dummy "$bin/fizzmoor_ladder" 50 1 1 1

echo "== Online: a whole match between two processes through a relay at 80+-20 ms, 10% loss"
SDL_VIDEODRIVER=dummy "$bin/fizzmoor_online_match" build-bench/fizzmoor

echo "== Start-up to the first presented frame, whole process, 11 runs"
times=()
for _ in $(seq 11); do
  start=$(date +%s%N)
  SDL_VIDEODRIVER=dummy "$bin/fizzmoor_startup"
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median ${sorted[5]} ms (min ${sorted[0]}, max ${sorted[10]})"

echo "== A scripted minute of play"
SDL_VIDEODRIVER=dummy /usr/bin/time -f "peak resident memory (time): %M kB" "$bin/fizzmoor_minute"

echo "== Processor share at 60 frames a second, under Xvfb"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$bin/fizzmoor_idle title 10; $bin/fizzmoor_idle match 10; $bin/fizzmoor_idle match 10 2"

echo "== Processor share at 60 frames a second on each kind of display"
bench/displays.sh "$bin/fizzmoor_idle" 10
