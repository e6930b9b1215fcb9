// The match frame with 20 bubbles, timed the same way wherever it is built:
// on the desktop (build-bench/bench/fizzmoor_match_frame) and in a web page
// (./web.sh bench runs both and gives the ratio). The same bubbles every
// time (a fixed seed); only the match's own update and drawing is timed,
// not the setting up of the bubbles. Prints one line:
//   match frame, 20 bubbles: median M ms, quickest Q ms (R rounds of F frames)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <vector>

#include "assets.h"
#include "fizzmoor.h"
#include "platform/input.h"
#include "platform/system.h"
#include "screens/game_screen.h"

namespace {

constexpr int kBubbles = 20;
constexpr int kRounds = 61;
constexpr int kFramesPerRound = 50;

// A number from lo to hi, made from the generator's raw output alone: the
// standard libraries' distributions differ, and both builds must place the
// very same bubbles.
double between(std::mt19937& rng, double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); }

// Bubbles of all three elements and radii 5 to 60, spread over the arena
// (as the frame benchmarks place them).
void fill_bubbles(BubbleList& list, int n, std::mt19937& rng) {
    auto x = [&] { return between(rng, 80, 1200); };
    auto y = [&] { return between(rng, 80, 640); };
    auto v = [&] { return between(rng, -400, 400); };
    auto r = [&] { return between(rng, 5, 60); };
    list.clear();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<Bubble> b;
        switch (i % 3) {
            case 0: b = std::make_unique<WaterBubble>(x(), y(), v(), v()); break;
            case 1: b = std::make_unique<GrassBubble>(x(), y(), v(), v()); break;
            default: b = std::make_unique<FireBubble>(x(), y(), v(), v()); break;
        }
        b->radius = r();
        list.push_back(std::move(b));
    }
}

}  // namespace

// On the desktop, run it with SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy
// (./web.sh bench does); in the page SDL has the page's canvas and sound.
int main() {
    try {
        assets();
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        Fizzmoor game(window.surface(), GAME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        platform::ScriptedInput input;
        platform::set_input(&input);
        game.player1.angle = 20;
        game.player2.angle = -30;
        auto& match = static_cast<GameScreen&>(game.screen(GAME_SCREEN));

        std::mt19937 rng(7);
        std::vector<double> per_frame_ms;
        Events events;
        for (int round = 0; round < kRounds; ++round) {
            std::chrono::steady_clock::duration spent{};
            for (int frame = 0; frame < kFramesPerRound; ++frame) {
                fill_bubbles(game.bubbles, kBubbles, rng);
                game.player1.score = game.player2.score = 0;
                const auto start = std::chrono::steady_clock::now();
                events.clear();
                match.step(input::FrameInput{}, 1.0 / 60, events);
                match.draw();
                spent += std::chrono::steady_clock::now() - start;
            }
            per_frame_ms.push_back(std::chrono::duration<double, std::milli>(spent).count() / kFramesPerRound);
        }
        game.bubbles.clear();
        platform::set_input(nullptr);
        std::sort(per_frame_ms.begin(), per_frame_ms.end());
        std::printf("match frame, %d bubbles: median %.3f ms, quickest %.3f ms (%d rounds of %d frames)\n", kBubbles,
                    per_frame_ms[per_frame_ms.size() / 2], per_frame_ms.front(), kRounds, kFramesPerRound);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_match_frame: %s\n", e.what());
        return 1;
    }
    return 0;
}
