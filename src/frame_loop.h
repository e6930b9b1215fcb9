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
