#include "platform/scaling.h"

#include <algorithm>

namespace platform {

Rectangle fill_place(int width, int height, int target_width, int target_height, ScaleMode mode) {
    if (width <= 0 || height <= 0 || target_width <= 0 || target_height <= 0) return {0, 0, 0, 0};
    // Whole numbers only, so the size never depends on rounding: the side
    // that limits the scale is the one whose ratio is smaller.
    const long long w = width, h = height, tw = target_width, th = target_height;
    long long out_w = 0, out_h = 0;
    const long long steps = std::min(tw / w, th / h);
    if (mode == ScaleMode::WholeSteps && steps >= 1) {
        out_w = w * steps;
        out_h = h * steps;
    } else if (tw * h <= th * w) {
        out_w = tw;
        out_h = std::max(1LL, h * tw / w);
    } else {
        out_h = th;
        out_w = std::max(1LL, w * th / h);
    }
    return {static_cast<int>((tw - out_w) / 2), static_cast<int>((th - out_h) / 2), static_cast<int>(out_w),
            static_cast<int>(out_h)};
}

}  // namespace platform
