// Fizzmoor: a two-player arcade duel for one computer.

#include <cstdio>
#include <exception>

#include "assets.h"
#include "consts.h"
#include "fizzmoor.h"
#include "frame_loop.h"
#include "platform/system.h"

int main() {
    try {
        // Every picture and sound is read before the window opens.
        assets();
        platform::init_multimedia();
        int status = 0;
        {
            platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
            platform::FrameClock clock;
            bool running = true;
            double dt = 0;
            Fizzmoor game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
            while (running) {
                running = run_frame(game, window, dt);
                dt = clock.tick(FRAME_RATE_LIMIT) / 1000.0;
            }
        }
        platform::shutdown_multimedia();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor: %s\n", e.what());
        return 1;
    }
}
