#include "frame_loop.h"

#include <cstdio>

#include "assets.h"
#include "platform/input.h"
#include "window_icon.h"

bool run_frame(Fizzmoor& game, platform::Window& window, double dt) {
    const bool close_requested = platform::drain_events();
    // One reading of the pads a frame, after the events that plug them in
    // or pull them out.
    platform::take_pad_snapshot();
    game.update();
    game.draw(dt);
    window.present();
    return !close_requested;
}

// In a web page the browser runs the frames: frame_loop_browser.cpp.
#ifndef __EMSCRIPTEN__
int run_game(long frame_limit) {
    // Every picture and sound is read before the window opens.
    assets();
    platform::init_multimedia();
    {
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        window.set_icon(platform::Image::decode(kWindowIconPng, sizeof kWindowIconPng, "the window icon"));
        // Everything is in and the window is up: only now a note (no sound)
        // is worth a line, so a failed start still prints exactly one.
        if (const std::string note = platform::take_start_up_note(); !note.empty()) std::fputs(note.c_str(), stderr);
        platform::FrameClock clock;
        bool running = true;
        double dt = 0;
        Fizzmoor game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        for (long frame = 1; running; ++frame) {
            running = run_frame(game, window, dt);
            if (frame == frame_limit) break;
            dt = clock.tick(FRAME_RATE_LIMIT) / 1000.0;
        }
    }
    platform::shutdown_multimedia();
    return 0;
}
#endif
