// A long session of play with seeded random input, checking the game's state
// after every frame: the whole application and its screens, headless.
//   fizzmoor_soak FRAMES [SEED]
// A failure prints the seed and the frame, enough to replay it exactly.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "assets.h"
#include "frame_loop.h"
#include "platform/input.h"
#include "screens/game_over_screen.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"
#include "random_player.h"

using platform::Key;
using testing_support::RandomPlayer;

namespace {

// Reads /proc/self/statm, whose second field is the resident size in pages, and takes a page as 4
// kB, so 5000 resident pages give 20000 kB. If the file cannot be read, both values stay 0 and it
// returns 0.
long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
    // Overwrite flag 0: a driver already set in the environment wins, and the default is the
    // headless dummy driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const long frames = argc > 1 ? std::atol(argv[1]) : 200000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    long frame = 0;
    // Captures `frame` by reference, so it reports the frame being checked. The suggested count is
    // frame + 1 because rerunning with the same seed plays frames 0 to `frame` with the same
    // input, which ends exactly on the failing frame. It exits at once, skipping the multimedia
    // shutdown.
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "soak FAILED at frame %ld with seed %u: %s\n(replay: fizzmoor_soak %ld %u)\n", frame,
                     seed, what.c_str(), frame + 1, seed);
        std::exit(1);
    };
    try {
        assets();
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        Fizzmoor game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        // Read on every frame, even when another screen is showing, for the match scores and for
        // the screen the match picks next.
        const auto& match = static_cast<const GameScreen&>(game.screen(GAME_SCREEN));
        platform::ScriptedInput in;
        // Installs the scripted input that the frame loop reads. It is reset to null before `in`
        // goes out of scope.
        platform::set_input(&in);
        RandomPlayer player(seed);
        const ScreenId screens[] = {HOME_SCREEN,      GAME_SCREEN,           PAUSE_SCREEN,
                                    GAME_OVER_SCREEN, GAME_SELECTION_SCREEN, ROUND_OVER_SCREEN};
        long rss_start = 0, rss_peak = 0;
        long matches = 0, bubbles_seen = 0;
        std::set<const Bubble*> seen;
        for (frame = 0; frame < frames; ++frame) {
            player.step(in, game);
            // Taken before the frame runs, so a match is counted only on a frame that starts on
            // the match screen.
            const bool was_match = game.current_screen_id() == GAME_SCREEN;
            // `dt()` draws from the same generator right after `step()`, so this order is part of
            // what a seed reproduces.
            run_frame(game, window, player.dt());

            bool known = false;
            for (ScreenId id : screens) known = known || game.current_screen_id() == id;
            if (!known) fail("unknown screen");
            // Cleared every frame, so it catches a bubble listed twice within one frame's list.
            seen.clear();
            for (const auto& b : game.bubbles) {
                if (!b) fail("an empty place in the bubble list");
                if (!seen.insert(b.get()).second) fail("a bubble listed twice");
                // Written as a negated `>=` so that a NaN radius also fails, because any
                // comparison with NaN is false.
                if (!(b->radius >= 1)) fail("radius below 1: " + std::to_string(b->radius));
                if (!std::isfinite(b->pos.x) || !std::isfinite(b->pos.y) || !std::isfinite(b->vel.x) ||
                    !std::isfinite(b->vel.y))
                    fail("a bubble with a position or velocity that is not a number");
            }
            bubbles_seen += static_cast<long>(game.bubbles.size());
            for (int s : {game.player1.score, game.player2.score})
                if (s < 0 || s >= MATH_THRESHOLD) fail("round score " + std::to_string(s));
            for (int s : match.match_scores)
                if (s < 0 || s >= WIN_SCORE) fail("match score " + std::to_string(s));
            if (was_match && match.next_screen == GAME_OVER_SCREEN) ++matches;
            // The warm-up sample comes once, at frame min(frames / 10, 20000): frame 20000 for
            // 200000 frames, frame 500 for 5000.
            if (frame == std::min<long>(frames / 10, 20000)) rss_start = resident_kb();
            rss_peak = std::max(rss_peak, resident_kb());
        }
        const long growth = rss_peak - rss_start;
        std::printf("soak: %ld frames, seed %u, %ld matches won, %.1f bubbles in flight on average, "
                    "resident memory %ld kB after warm-up, peak %ld kB (growth %ld kB)\n",
                    frames, seed, matches, static_cast<double>(bubbles_seen) / frames, rss_start, rss_peak, growth);
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer holds freed memory back on purpose, so the
        // resident size says nothing here; its leak check speaks instead.
        (void)growth;
#else
        // The limit is 16384 kB of growth from warm-up to peak. It is skipped when the warm-up
        // sample is 0, as when statm could not be read.
        if (rss_start > 0 && growth > 16 * 1024) fail("resident memory grew by " + std::to_string(growth) + " kB");
#endif
        platform::set_input(nullptr);
    } catch (const std::exception& e) {
        // Exceptions go through `fail` too, so they also print the seed and the frame.
        fail(e.what());
    }
    platform::shutdown_multimedia();
    std::printf("1 passed, 0 failed\n");
    return 0;
}
