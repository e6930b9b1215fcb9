#include "frame_loop.h"

bool run_frame(Fizzmoor& game, platform::Window& window, double dt) {
    const bool close_requested = platform::drain_events();
    game.update();
    game.draw(dt);
    window.present();
    return !close_requested;
}
