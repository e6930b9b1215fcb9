// The frame loop in a web page (the game built with Emscripten). A page
// cannot hold the processor in a loop of its own, so run_game sets the game
// up as on the desktop, runs the first frame and hands the rest to the
// browser, which calls back once per animation frame, at the display's own
// rate. A frame of the game runs whenever the frame clock says one is due,
// so the desktop's rules hold: at most FRAME_RATE_LIMIT frames a second,
// each given the time since the previous one in whole milliseconds. A frame
// that fails ends the loop with the game's one line, as on the desktop.

#include <cstdio>
#include <exception>
#include <string>

#include "assets.h"
#include "frame_loop.h"
#include "platform/browser.h"

namespace {

// Everything the frames use. It outlives run_game (and main), which return
// once the browser has the loop; it stays for the page's lifetime.
struct BrowserGame {
    platform::Window window{"Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT};
    platform::FrameClock clock;
    Fizzmoor game{window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT};
    long frames = 0;
};

}  // namespace

int run_game(long frame_limit) {
    // Every picture and sound is read before the window opens.
    assets();
    platform::init_multimedia();
    auto* browser = new BrowserGame;
    if (const std::string note = platform::take_start_up_note(); !note.empty()) std::fputs(note.c_str(), stderr);
    bool running = run_frame(browser->game, browser->window, 0);
    if (!running || ++browser->frames == frame_limit) return 0;
    platform::run_in_browser([browser, frame_limit] {
        try {
            const int ms = browser->clock.tick_if_due(FRAME_RATE_LIMIT);
            if (ms < 0) return true;
            return run_frame(browser->game, browser->window, ms / 1000.0) && ++browser->frames != frame_limit;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fizzmoor: %s\n", e.what());
            platform::shutdown_multimedia();
            return false;
        }
    });
    return 0;
}
