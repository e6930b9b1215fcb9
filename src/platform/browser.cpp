#include "platform/browser.h"

#include <emscripten.h>

#include <utility>

namespace platform {

namespace {
std::function<bool()> g_frame;

void animation_frame() {
    if (g_frame && g_frame()) return;
    emscripten_cancel_main_loop();
    g_frame = nullptr;
}
}  // namespace

void run_in_browser(std::function<bool()> frame) {
    g_frame = std::move(frame);
    // 0 frames a second: the browser's animation frames (requestAnimationFrame)
    // pace the calls. No simulated endless loop: that would unwind the
    // caller's stack by a JavaScript exception.
    emscripten_set_main_loop(animation_frame, 0, 0);
}

}  // namespace platform
