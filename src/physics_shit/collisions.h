#pragma once
// How bubbles in flight meet one another and the arena's edges, and which
// side scores.

#include <utility>

#include "consts.h"
#include "models/bubbles.h"
#include "models/events.h"
#include "platform/image.h"

// True when the two bubbles overlap or touch.
bool is_colliding(const Bubble& b1, const Bubble& b2);

// Where the bubble stands against the edges of an arena of width by height
// pixels (or of `screen`'s size).
Bounds is_out_of_bounds(const Bubble& bubble, int width, int height);
Bounds is_out_of_bounds(const Bubble& bubble, const platform::Image& screen);

// How the collision pass finds the pairs that touch. Every pair is settled
// in list order either way, with the same results to the last bit: the grid
// only skips pairs that cannot touch. Auto takes the grid for many bubbles
// spread out, and tries every pair of a few, or of a crowded heap.
enum class PairSearch { Auto, AllPairs, Grid };

// The collision pass over every pair in list order, then the bounds pass.
// Removes popped, merged and scoring bubbles from the list in place and
// returns the frame's points: (for player one, for player two). Each pop's
// sound goes to `events`.
std::pair<int, int> render_collisions(BubbleList& bubbles, int width, int height, Events& events,
                                      PairSearch search = PairSearch::Auto);
