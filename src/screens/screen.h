#pragma once
// What every screen offers the screen switcher: update names the screen to
// show next (its own id to stay), draw paints onto the window and may move
// the game on by dt seconds.

#include "consts.h"

class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenId update() = 0;
    virtual void draw(double dt) = 0;
};
