#pragma once
// How the game's picture fills a screen of another size: the choices a
// player makes for fullscreen, and where the picture lands with them. Plain
// values, with no multimedia library behind them, so the settings can name
// them too.

#include "platform/rectangle.h"

namespace platform {

enum class ScaleMode {
    Fit,         // the largest size that fits, keeping the picture's shape
    WholeSteps,  // only whole multiples (1x, 2x, 3x), every pixel the same size
};

enum class Filter {
    Crisp,   // each screen pixel copies the nearest picture pixel
    Smooth,  // neighbouring picture pixels blend (linear filtering)
};

// Where a width-by-height picture lies on a target_width-by-target_height
// area when it fills it by `mode`: centred, its shape kept, the rest of the
// area left for a black frame. Fit takes the largest size that fits (1.5x on
// 1920x1080 for 1280x720); WholeSteps the largest whole multiple, and on an
// area too small for even one step, the size that fits (the picture shrinks
// rather than being cut).
Rectangle fill_place(int width, int height, int target_width, int target_height, ScaleMode mode);

}  // namespace platform
