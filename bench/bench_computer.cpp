// What the computer opponent's decision costs in a frame, with the arena
// holding a given number of bubbles in flight (half coming at it, half going
// away), moving and bouncing from frame to frame as in play. The frames of
// a benchmark run on from one another: the opponent charges, aims, fires and
// rests as it does in a match, so the time covers every kind of frame. The
// time includes moving the arena's bubbles a frame on (a few nanoseconds a
// bubble).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <cstdint>

#include "computer/opponent.h"

namespace {

// A seeded arena of n bubbles, stepped like play (straight flight, bounces
// off the top and bottom, and a bubble that leaves comes back in at the
// other side), without collisions: the bubbles stay n.
class Arena {
public:
    explicit Arena(int n) {
        std::uint64_t s = 0x5EED;
        auto next = [&] {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(s >> 11) * 0x1.0p-53;
        };
        for (int i = 0; i < n; ++i) {
            computer::View::Bubble b;
            b.x = 100 + next() * 1080;
            b.y = 40 + next() * 640;
            const double speed = next() < 0.5 ? 300 : 600;
            b.vx = (i % 2 ? -1 : 1) * speed * (0.7 + 0.3 * next());
            b.vy = (next() - 0.5) * speed;
            b.radius = 11 + next() * 30;
            b.element = i % 3;
            view.bubbles.push_back(b);
        }
        view.in_play = true;
        view.own = {340, 0, 300, 80, 0, 0, 3, 0};
        view.other = {300, 10, 300, 80, 20, 1, 4, 1};
    }
    void step() {
        constexpr double dt = 1.0 / 60;
        for (auto& b : view.bubbles) {
            b.x += b.vx * dt;
            b.y += b.vy * dt;
            if (b.y + b.radius > 720 || b.y - b.radius < 0) b.vy = -b.vy;
            if (b.x > 1280 + b.radius) b.x = -b.radius;
            if (b.x < -b.radius) b.x = 1280 + b.radius;
        }
    }
    // The opponent's own gun follows what it presses, and its bubble grows
    // while fire is held, as the game would have it.
    void obey(input::Actions a) {
        using input::Action;
        auto& g = view.own;
        if (a.held(Action::Up)) g.y = std::max(0.0, g.y - 5);
        if (a.held(Action::Down)) g.y = std::min(680.0, g.y + 5);
        if (a.held(Action::TiltDown)) g.angle = std::min(45.0, g.angle + 80.0 / 60);
        if (a.held(Action::TiltUp)) g.angle = std::max(-45.0, g.angle - 80.0 / 60);
        if (a.held(Action::Fire))
            g.charging = g.charging > 0 ? g.charging + 10 / g.charging : 1;
        else
            g.charging = 0;
    }
    computer::View view;
};

// The processor time this thread has used, in seconds: what the decision
// itself costs, whatever else the machine is doing.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ComputerDecide(benchmark::State& state) {
    const auto level = static_cast<computer::Level>(state.range(1));
    Arena arena(static_cast<int>(state.range(0)));
    computer::Opponent opponent(level, 7, 1);
    // Warm up: the opponent's memory of views fills, as after the first
    // second of a match.
    for (int i = 0; i < 120; ++i) {
        arena.obey(opponent.decide(arena.view));
        arena.step();
    }
    std::vector<double> took;
    took.reserve(1 << 22);
    for (auto _ : state) {
        const double t0 = thread_seconds();
        const input::Actions a = opponent.decide(arena.view);
        if (took.size() < took.capacity()) took.push_back(thread_seconds() - t0);
        benchmark::DoNotOptimize(a);
        arena.obey(a);
        arena.step();
    }
    // The costly frames (when it plans a shot) beside the mean: the
    // processor time of the frame at the 99th percentile. (The very
    // costliest frame says more about the machine's other work.)
    if (!took.empty()) {
        const auto at = took.begin() + static_cast<std::ptrdiff_t>(took.size() * 99 / 100);
        std::nth_element(took.begin(), at, took.end());
        state.counters["p99_us"] = *at * 1e6;
    }
}
BENCHMARK(BM_ComputerDecide)
    ->ArgNames({"bubbles", "level"})
    ->ArgsProduct({{0, 20, 60, 200}, {1, 2, 3}});

}  // namespace

BENCHMARK_MAIN();
