#pragma once
// One frame of the game, as the entry point runs it: drain the window's
// events, let the application switch screens and draw, present the picture.

#include "fizzmoor.h"
#include "platform/system.h"

constexpr int FRAME_RATE_LIMIT = 60;

// Runs one frame with the previous frame's duration `dt` in seconds and
// returns false once a close request has been seen (the frame is still
// finished in full).
bool run_frame(Fizzmoor& game, platform::Window& window, double dt);

// The whole game: the asset store, then the multimedia layer, the window,
// the frame clock and the application, then the frame loop until a close
// request. `frame_limit` stops after that many frames (for measuring
// start-up); the game itself runs without one. Returns the exit status.
int run_game(long frame_limit = -1);
