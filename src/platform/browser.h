#pragma once
// The game as a web page (built with Emscripten): what only the browser
// needs. A page cannot hold the processor in a loop of its own; the browser
// calls the game back once per animation frame instead.

#include <functional>

namespace platform {

// Hands the frame loop to the browser and returns at once: from now on
// `frame` is called back once per animation frame of the page (the
// display's own rate) until it returns false. Whatever `frame` uses must
// outlive the caller: the program goes on after main has returned.
void run_in_browser(std::function<bool()> frame);

}  // namespace platform
