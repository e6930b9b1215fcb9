#pragma once
// The title screen: the title picture, "Press Space to Start!" and the title
// music, and a small menu of the ways to play: a local duel (Space, as
// ever), a duel against the computer, online play, and the options. The
// keyboard's arrows and Enter, a pad's D-pad and A, or the mouse choose;
// Space (or a pad's Start) always starts a local duel.

#include <array>

#include "platform/image.h"
#include "platform/rectangle.h"
#include "screens/screen.h"

class HomeScreen final : public Screen {
public:
    HomeScreen(platform::Image& py_screen, int width, int height);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    // The menu's entries, left to right.
    enum Entry { LocalDuel, VersusComputer, Online, Options, Entries };
    // Where each entry's button lies.
    static platform::Rectangle button(int entry);

    platform::Image& py_screen;
    const platform::Image& background;
    bool is_playing = false;
    // The entry the keys would choose; the first on every visit.
    int highlighted = LocalDuel;
    // The left button went down and has not been let go: a press chooses
    // once.
    bool button_held = false;

private:
    ScreenId choose(int entry, Events& events);

    platform::Image prompt_;  // rendered once, when the screen is built
    std::array<platform::Image, Entries> labels_;
};
