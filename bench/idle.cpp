// The frame loop at its 60 frames a second on one screen, in whatever window
// SDL gives (run it under Xvfb for a real X window), for a number of
// seconds, optionally with software pads plugged in, in the plain window or
// fullscreen (scaled to fit, crisp or smooth, or by whole steps); prints the
// processor time it used as a share of one core.
//   fizzmoor_idle title|match SECONDS [PADS] [window|fit|smooth|whole]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "frame_loop.h"
#include "platform/virtual_pad.h"

namespace {
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "title";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    const int pad_count = argc > 3 ? std::atoi(argv[3]) : 0;
    const std::string display = argc > 4 ? argv[4] : "window";
    assets();
    platform::init_multimedia();
    {
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        std::vector<std::unique_ptr<platform::VirtualPad>> pads;
        for (int i = 0; i < pad_count; ++i) pads.push_back(std::make_unique<platform::VirtualPad>());
        Fizzmoor game(window.surface(), which == "match" ? GAME_SCREEN : HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        platform::FrameClock clock;
        if (display != "window") {
            window.set_scaling(display == "whole" ? platform::ScaleMode::WholeSteps : platform::ScaleMode::Fit,
                               display == "smooth" ? platform::Filter::Smooth : platform::Filter::Crisp);
            window.set_fullscreen(true);
        }
        // A second for the desktop to settle the window (fullscreen takes a
        // few frames), left out of the measure.
        for (int i = 0; i < (display == "window" ? 1 : FRAME_RATE_LIMIT); ++i) {
            run_frame(game, window, 0);
            clock.tick(FRAME_RATE_LIMIT);
        }
        const double cpu0 = cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        long frames = 0;
        double dt = 0;
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds) {
            run_frame(game, window, dt);
            dt = clock.tick(FRAME_RATE_LIMIT) / 1000.0;
            ++frames;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = cpu_seconds() - cpu0;
        // The processor time of one frame also says what a full 60 frames a
        // second would cost where the frames come slower than that.
        std::printf("%s screen, %d pads, %s (%s): %ld frames in %.2f s (%.1f a second), %.1f%% of one core, "
                    "%.1f ms a frame\n",
                    which.c_str(), pad_count, display.c_str(), window.display_path().c_str(), frames, wall, frames / wall,
                    100 * cpu / wall, frames ? 1000 * cpu / frames : 0.0);
    }
    platform::shutdown_multimedia();
    return 0;
}
