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
#include "front/app.h"
#include "platform/browser.h"
#include "settings/settings.h"

namespace {

// Everything the frames use. It outlives run_game (and main), which return
// once the browser has the loop; it stays for the page's lifetime.
struct BrowserGame {
    explicit BrowserGame(const Options& options) : app((settings::start(window), window), options) {}
    platform::Window window{"Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT};
    platform::FrameClock clock;
    front::App app;
    long frames = 0;
};

int start(const Options& options, long frame_limit) {
    // Every picture and sound is read before the window opens.
    assets();
    platform::init_multimedia();
    front::App::prove_words();
    auto* browser = new BrowserGame(options);
    if (const std::string note = platform::take_start_up_note(); !note.empty()) std::fputs(note.c_str(), stderr);
    const bool running = browser->app.frame(0);
    if (!running || ++browser->frames == frame_limit) return 0;
    platform::run_in_browser([browser, frame_limit] {
        try {
            const int ms = browser->clock.tick_if_due(FRAME_RATE_LIMIT);
            if (ms < 0) return true;
            return browser->app.frame(ms / 1000.0) && ++browser->frames != frame_limit;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fizzmoor: %s\n", e.what());
            platform::shutdown_multimedia();
            return false;
        }
    });
    return 0;
}

}  // namespace

int run_game(const Options& options) { return start(options, -1); }

int run_game(long frame_limit) { return start(Options{}, frame_limit); }
