#pragma once
// How bubbles in flight meet one another and the arena's edges, and which
// side scores.

#include <utility>

#include "consts.h"
#include "models/bubbles.h"
#include "platform/image.h"

// True when the two bubbles overlap or touch.
bool is_colliding(const Bubble& b1, const Bubble& b2);

// Where the bubble stands against the edges of `screen`.
Bounds is_out_of_bounds(const Bubble& bubble, const platform::Image& screen);

// The collision pass over every pair in list order, then the bounds pass.
// Removes popped, merged and scoring bubbles from the list in place and
// returns the frame's points: (for player one, for player two).
std::pair<int, int> render_collisions(BubbleList& bubbles, const platform::Image& screen);
