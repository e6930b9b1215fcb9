// What the computer opponent's decision costs in a frame, with the arena
// holding a given number of bubbles in flight (half coming at it, half going
// away), moving and bouncing from frame to frame as in play. The frames of
// a benchmark run on from one another: the opponent charges, aims, fires and
// rests as it does in a match, so the time covers every kind of frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const input::Actions a = opponent.decide(arena.view);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        slowest = std::max(slowest, took);
        benchmark::DoNotOptimize(a);
        state.PauseTiming();
        arena.obey(a);
        arena.step();
        state.ResumeTiming();
    }
    // The worst single frame of the run, beside the mean.
    state.counters["slowest_us"] = slowest * 1e6;
}
BENCHMARK(BM_ComputerDecide)
    ->ArgNames({"bubbles", "level"})
    ->ArgsProduct({{0, 20, 60}, {1, 2, 3}})
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
