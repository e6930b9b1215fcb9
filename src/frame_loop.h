#pragma once
// The frames of the game: each reads one frame's input, steps the game for
// it, plays the step's events, draws the state and presents the picture.
// The game runs from its devices, or from a replay; the entry point picks
// which from the command line.

#include "command_line.h"
#include "fizzmoor.h"
#include "input/frame_input.h"
#include "models/events.h"
#include "platform/system.h"

constexpr int FRAME_RATE_LIMIT = 60;

// Plays a step's events: its sounds, the guns' own sounds, the rumble of a
// point, and a change of screen told to the pads (a button held across it
// waits to be let go).
void play_events(Fizzmoor& game, const Events& events);

// One frame for a given input: the step, its events played, the drawing and
// the picture presented. Returns the step's events.
const Events& play_frame(Fizzmoor& game, platform::Window& window, const input::FrameInput& in, double dt);

// The frame's input from the devices, read once the window's events are
// drained (true in `close_requested` when one asked to close) and the pads
// polled.
input::FrameInput read_devices(bool& close_requested);

// One frame with the previous frame's duration `dt` in seconds, as the game
// runs it from its devices; returns false once a close request has been
// seen (the frame is still finished in full).
bool run_frame(Fizzmoor& game, platform::Window& window, double dt);

// The whole game as the command line asks. Returns the exit status; throws
// what ends the game with a line (a file that cannot be read, no display).
int run_game(const Options& options);
// The game from the title screen, stopping after `frame_limit` frames (for
// measuring start-up); the game itself runs without one.
int run_game(long frame_limit = -1);
