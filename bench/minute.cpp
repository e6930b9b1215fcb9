// A scripted minute of play (3,600 frames at 60 a second, without waiting
// between frames): both players move, tilt, charge and fire all the while.
// Prints the peak resident memory of the process.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "assets.h"
#include "frame_loop.h"
#include "platform/input.h"

using platform::Key;

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    assets();
    platform::init_multimedia();
    {
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        Fizzmoor game(window.surface(), GAME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        platform::ScriptedInput in;
        platform::set_input(&in);
        std::mt19937 rng(2026);
        const Key keys[] = {Key::A, Key::D, Key::Q, Key::E, Key::W, Key::S,
                            Key::J, Key::L, Key::U, Key::O, Key::I, Key::K};
        for (int frame = 0; frame < 3600; ++frame) {
            if (frame % 6 == 0)
                for (Key k : keys) in.set(k, rng() % 3 == 0);
            // Round-over screens are left at once with N.
            in.set(Key::N, game.current_screen_id() != GAME_SCREEN);
            run_frame(game, window, 1.0 / 60);
        }
        platform::set_input(nullptr);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    platform::shutdown_multimedia();
    return 0;
}
