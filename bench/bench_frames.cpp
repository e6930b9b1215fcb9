// What one frame of each screen costs, beside the floor for any software
// frame: copying the window's pixels once. Every frame figure is also given
// as a ratio to that copy ("x_copy"), so it holds on a noisy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "assets.h"
#include "frame_loop.h"
#include "physics_shit/collisions.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/virtual_pad.h"
#include "screens/game_screen.h"
#include "online/fizzmoor_game.h"
#include "snapshot.h"

namespace {

struct World {
    World() : window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT), game(window.surface(), GAME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT) {
        platform::set_input(&input);
        game.player1.angle = 20;
        game.player2.angle = -30;
    }
    platform::Window window;
    Fizzmoor game;
    platform::ScriptedInput input;
};

World& world() {
    static World w;
    return w;
}

double g_copy_seconds = 0;

void frame_copy(platform::Image& surface, std::vector<unsigned char>& spare) {
    std::memcpy(spare.data(), surface.pixels(), surface.byte_size());
    benchmark::DoNotOptimize(spare.data());
    benchmark::ClobberMemory();
}

void report_ratio(benchmark::State& state) {
    state.counters["x_copy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * g_copy_seconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Bubbles of all three elements and radii 5 to 60, spread over the arena.
void fill_bubbles(BubbleList& list, int n, unsigned seed, double r_min, double r_max) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(80, 1200), y(80, 640), v(-400, 400), r(r_min, r_max);
    list.clear();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<Bubble> b;
        switch (i % 3) {
            case 0: b = std::make_unique<WaterBubble>(x(rng), y(rng), v(rng), v(rng)); break;
            case 1: b = std::make_unique<GrassBubble>(x(rng), y(rng), v(rng), v(rng)); break;
            default: b = std::make_unique<FireBubble>(x(rng), y(rng), v(rng), v(rng)); break;
        }
        b->radius = r(rng);
        list.push_back(std::move(b));
    }
}

// One frame of play on the match screen with no one pressing anything: the
// step, then the drawing.
void match_frame(GameScreen& match) {
    static Events events;
    events.clear();
    match.step(input::FrameInput{}, 1.0 / 60, events);
    match.draw();
}

void BM_FrameCopy(benchmark::State& state) {
    platform::Image& surface = world().window.surface();
    std::vector<unsigned char> spare(surface.byte_size());
    for (auto _ : state) frame_copy(surface, spare);
}
BENCHMARK(BM_FrameCopy)->UseRealTime();

void BM_MatchFrame(benchmark::State& state) {
    World& w = world();
    auto& match = static_cast<GameScreen&>(w.game.screen(GAME_SCREEN));
    BubbleList& list = w.game.bubbles;
    for (auto _ : state) {
        state.PauseTiming();
        fill_bubbles(list, static_cast<int>(state.range(0)), 7, 5, 60);
        w.game.player1.score = w.game.player2.score = 0;
        state.ResumeTiming();
        match_frame(match);
    }
    list.clear();
    report_ratio(state);
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(20)->Arg(200)->Arg(1000)->UseRealTime();

// Software pads plugged in and read through SDL as the game reads them, for
// the object's lifetime.
class PluggedPads {
public:
    PluggedPads(benchmark::State& state) : scripted_(platform::set_input(nullptr)) {
        const int count = static_cast<int>(state.range(0));
        for (int i = 0; i < count; ++i) pads_.push_back(std::make_unique<platform::VirtualPad>());
        run_frame(world().game, world().window, 0);
        for (int slot = 0; slot < platform::kPadSlots; ++slot)
            if (platform::pad_connected(slot) != (slot < count)) state.SkipWithError("the pads were not taken");
    }
    ~PluggedPads() {
        platform::set_input(scripted_);
        pads_.clear();
        run_frame(world().game, world().window, 0);
    }

private:
    const platform::Input* scripted_;
    std::vector<std::unique_ptr<platform::VirtualPad>> pads_;
};

// The whole frame as the loop runs it (events, the one poll of the pads,
// the match's update and draw, the picture presented), without pads and with
// two plugged in.
void BM_MatchFrameLoop(benchmark::State& state) {
    World& w = world();
    PluggedPads pads(state);
    BubbleList& list = w.game.bubbles;
    for (auto _ : state) {
        state.PauseTiming();
        fill_bubbles(list, 20, 7, 5, 60);
        w.game.player1.score = w.game.player2.score = 0;
        state.ResumeTiming();
        run_frame(w.game, w.window, 1.0 / 60);
    }
    list.clear();
    report_ratio(state);
}
BENCHMARK(BM_MatchFrameLoop)->ArgName("pads")->Arg(0)->Arg(2)->UseRealTime();

// The frame's one reading of the pads alone.
void BM_PadSnapshot(benchmark::State& state) {
    PluggedPads pads(state);
    for (auto _ : state) platform::take_pad_snapshot();
}
BENCHMARK(BM_PadSnapshot)->ArgName("pads")->Arg(0)->Arg(2)->UseRealTime();

// Bubbles charged for ages or merged past the window's size: only the part
// on the window is drawn, so the frame costs about as much as a small one.
void BM_MatchFrameHugeBubbles(benchmark::State& state) {
    World& w = world();
    auto& match = static_cast<GameScreen&>(w.game.screen(GAME_SCREEN));
    BubbleList& list = w.game.bubbles;
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        list.push_back(std::make_unique<WaterBubble>(640, 360, 0, 0));
        list.back()->radius = 3000;
        list.push_back(std::make_unique<FireBubble>(200, 200, 0, 0));
        list.back()->radius = 20000;
        state.ResumeTiming();
        match_frame(match);
    }
    list.clear();
    report_ratio(state);
}
BENCHMARK(BM_MatchFrameHugeBubbles)->UseRealTime();

void screen_frame(benchmark::State& state, ScreenId id) {
    Screen& screen = world().game.screen(id);
    Events events;
    for (auto _ : state) {
        events.clear();
        screen.step(input::FrameInput{}, 1.0 / 60, events);
        screen.draw();
    }
    report_ratio(state);
}
void BM_SelectionFrame(benchmark::State& state) { screen_frame(state, GAME_SELECTION_SCREEN); }
void BM_TitleFrame(benchmark::State& state) { screen_frame(state, HOME_SCREEN); }
void BM_PauseFrame(benchmark::State& state) { screen_frame(state, PAUSE_SCREEN); }
BENCHMARK(BM_SelectionFrame)->UseRealTime();
BENCHMARK(BM_TitleFrame)->UseRealTime();
BENCHMARK(BM_PauseFrame)->UseRealTime();

void collisions(benchmark::State& state, int n, double r_min, double r_max, double width,
                PairSearch search = PairSearch::Auto) {
    BubbleList list;
    for (auto _ : state) {
        state.PauseTiming();
        fill_bubbles(list, n, 3, r_min, r_max);
        if (width < 1000)  // packed: squeeze them into a small box
            for (auto& b : list) b->pos = {600 + std::fmod(b->pos.x, width), 300 + std::fmod(b->pos.y, width)};
        state.ResumeTiming();
        Events events;
        benchmark::DoNotOptimize(render_collisions(list, SCREEN_WIDTH, SCREEN_HEIGHT, events, search));
    }
}
void BM_RenderCollisionsSpread(benchmark::State& state) { collisions(state, 1000, 2, 6, 1280); }
void BM_RenderCollisionsPacked(benchmark::State& state) { collisions(state, 200, 5, 30, 200); }
BENCHMARK(BM_RenderCollisionsSpread)->UseRealTime();
BENCHMARK(BM_RenderCollisionsPacked)->UseRealTime();

// Saving and restoring the whole state of play with n bubbles in flight
// (what online play does every frame, and again at each rollback).
void BM_SaveState(benchmark::State& state) {
    World& w = world();
    fill_bubbles(w.game.bubbles, static_cast<int>(state.range(0)), 5, 5, 60);
    Snapshot snapshot;
    for (auto _ : state) {
        w.game.save(snapshot);
        benchmark::DoNotOptimize(snapshot.bubbles.data());
    }
    w.game.bubbles.clear();
}
BENCHMARK(BM_SaveState)->Arg(20)->Arg(200)->UseRealTime();

void BM_RestoreState(benchmark::State& state) {
    World& w = world();
    fill_bubbles(w.game.bubbles, static_cast<int>(state.range(0)), 5, 5, 60);
    const Snapshot snapshot = w.game.save();
    for (auto _ : state) {
        w.game.restore(snapshot);
        benchmark::DoNotOptimize(w.game.bubbles.data());
    }
    w.game.bubbles.clear();
}
BENCHMARK(BM_RestoreState)->Arg(20)->Arg(200)->UseRealTime();

// The match eight frames back, for the rollbacks below: n bubbles in flight
// (spread as in play, each moving), and the input both players hold.
struct EightBack {
    Snapshot back;
    input::FrameInput in;
};
EightBack eight_back(World& w, int bubbles) {
    w.game.restore(Snapshot{});
    fill_bubbles(w.game.bubbles, bubbles, 9, 4, 12);
    EightBack e;
    w.game.save(e.back);
    e.back.screen = GAME_SCREEN;
    e.in.set(0, input::Action::Up, true);
    e.in.set(1, input::Action::TiltDown, true);
    return e;
}

// A rollback: restore the state of eight frames back and run the eight
// frames of play again, nothing drawn.
void BM_RerunEightFrames(benchmark::State& state) {
    World& w = world();
    const EightBack e = eight_back(w, static_cast<int>(state.range(0)));
    Events events;
    for (auto _ : state) {
        w.game.restore(e.back);
        for (int f = 0; f < 8; ++f) {
            events.clear();
            w.game.advance(e.in, 1.0 / 60, events);
        }
        benchmark::DoNotOptimize(w.game.bubbles.size());
    }
    w.game.restore(Snapshot{});
    w.game.bubbles.clear();
}
BENCHMARK(BM_RerunEightFrames)->Arg(20)->Arg(200)->UseRealTime();

// Online play's rollback as the session does it: the state before the first
// wrong frame restored from the ring, then eight frames played again, each
// saved back into the ring.
void BM_RollbackEightFrames(benchmark::State& state) {
    World& w = world();
    const EightBack e = eight_back(w, static_cast<int>(state.range(0)));
    w.game.restore(e.back);
    online::FizzmoorGame ring(w.game);
    ring.save(0);
    Events events;
    for (auto _ : state) {
        ring.load(0);
        for (std::size_t f = 1; f <= 8; ++f) {
            events.clear();
            ring.advance(e.in, events);
            ring.save(f);
        }
        benchmark::DoNotOptimize(w.game.bubbles.size());
    }
    w.game.restore(Snapshot{});
    w.game.bubbles.clear();
}
BENCHMARK(BM_RollbackEightFrames)->Arg(20)->Arg(200)->UseRealTime();

// The collision pass with every pair tried, as before the grid, for comparison.
void BM_RenderCollisionsSpreadAllPairs(benchmark::State& state) {
    collisions(state, 1000, 2, 6, 1280, PairSearch::AllPairs);
}
void BM_RenderCollisionsPackedAllPairs(benchmark::State& state) {
    collisions(state, 200, 5, 30, 200, PairSearch::AllPairs);
}
BENCHMARK(BM_RenderCollisionsSpreadAllPairs)->UseRealTime();
BENCHMARK(BM_RenderCollisionsPackedAllPairs)->UseRealTime();

// The copy's cost, measured once before the others so their ratios use it.
void measure_copy() {
    platform::Image& surface = world().window.surface();
    std::vector<unsigned char> spare(surface.byte_size());
    std::vector<double> samples;
    for (int round = 0; round < 21; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; ++i) frame_copy(surface, spare);
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 50);
    }
    std::nth_element(samples.begin(), samples.begin() + 10, samples.end());
    g_copy_seconds = samples[10];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    assets();
    measure_copy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world().game.bubbles.clear();
    return 0;
}
