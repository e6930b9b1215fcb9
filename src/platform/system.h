#pragma once
// The multimedia layer as a whole: bringing it up and down, the one window,
// its event queue and the frame clock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/window.h"

struct SDL_Thread;
struct SDL_Window;

namespace platform {

// Brings up video, events, timer, audio with the mixer, fonts and the image
// decoders. Calling it again changes nothing. With no sound device the game
// goes on silently rather than refusing to start.
void init_multimedia();
// Closes every kept font, the audio device and the rest of the layer.
void shutdown_multimedia();
// A note for the player about start-up (no sound device), once start-up has
// gone well; empty when there is nothing to say. Taking it clears it.
std::string take_start_up_note();

// Takes every pending event; true when one of them asked to close the window.
// Throws SystemError ("lost the display: ...") when the Wayland compositor
// the window is on has gone away. (An X server that goes away ends the game
// at once, with that line, from wherever the game is.)
// F11 and Alt+Enter switch the open window to or from fullscreen here and
// never reach the game; what else the game may act on (the window left, the
// volume keys, the next key pressed) is gathered in frame_signals().
bool drain_events();

// The window whose display drain_events() watches, or nullptr for none.
void watch_display(SDL_Window* window);
// Throws SystemError ("lost the display: ...") when the display of the
// watched window has gone away.
void check_display();
// Posts a close request, as the window's close button would.
void request_close();

// Limits the frame rate and measures each frame in whole milliseconds. It
// sleeps to a deadline on the high-resolution counter, so frames neither
// drift nor stutter and the wait costs no processor time.
class FrameClock {
public:
    FrameClock();
    // Waits for the next frame at `fps_limit` frames a second and returns the
    // whole milliseconds since the previous tick (since the clock was made,
    // for the first).
    int tick(int fps_limit);
    // Waits until `seconds` after the last wait or tick (a replay's frames
    // each last as long as they were played).
    void wait(double seconds);
    // The same for a loop that something else calls back at its own rate
    // (the browser, at the display's): never waits, and gives -1 while the
    // next frame is not yet due (see frame_due).
    int tick_if_due(int fps_limit);

private:
    int take_elapsed_ms();

    std::uint64_t frequency_;
    std::uint64_t last_tick_;
    std::uint64_t deadline_;
};

// Whether a frame is due at `now`, for a loop called back at a rate of its
// own: frames keep to a grid of deadlines `period` apart, so however often
// the calls come there are never more frames than the grid has. The calls
// arrive a little early or late, so a call less than a quarter period
// before the next deadline counts as on time (a display of exactly the
// frame rate gets every call). A frame that is due moves `last_deadline`
// on; after a stall of more than a frame (a page out of sight) the grid
// starts afresh from now. All in the high-resolution counter's units.
bool frame_due(std::uint64_t now, std::uint64_t& last_deadline, std::uint64_t period);

}  // namespace platform

namespace platform {

// A few threads of the multimedia layer's own, each running `body` once; the
// destructor waits for all of them. (The layer keeps per-thread state, such
// as its last error message, that only its own threads clean up.) In a web
// page there are no threads (a page only has them when its site isolates
// it from every other, which a plain static host does not): there each
// body runs in turn before the constructor returns.
class WorkerThreads {
public:
    WorkerThreads(unsigned count, std::function<void()> body);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    void join();

private:
    std::function<void()> body_;
    std::vector<SDL_Thread*> threads_;
};

}  // namespace platform
