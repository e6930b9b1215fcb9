#pragma once
// The game-over screen: names the winner, plays the winner's voice once per
// visit, and offers "Home" (the title screen) and "Restart" (a new match).
// On a pad, B goes Home and Start restarts; A, the fire button, does neither,
// so a player still firing when the match ends sees this screen.

#include <array>
#include <map>
#include <string>

#include "platform/image.h"
#include "platform/rectangle.h"
#include "screens/screen.h"

class GameOverScreen final : public Screen {
public:
    GameOverScreen(platform::Image& py_screen, int width, int height);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    void init_home_button();
    void init_winner_label();
    bool home_screen_clicked(const input::FrameInput& in) const;
    bool restart_screen_clicked(const input::FrameInput& in) const;
    void declare_winner(Events& events);

    platform::Image& py_screen;
    int height;
    platform::Colour button_text_colour{255, 255, 255, 255};
    platform::Colour button_background_colour{38, 38, 38, 255};
    platform::Rectangle button;
    platform::Image text_surface;
    platform::Rectangle text_surface_rect;
    // The Restart button: its rectangle, its label and the label's rectangle.
    platform::Rectangle winner;
    platform::Image winner_surface;
    platform::Rectangle winner_surface_rect;
    bool winner_declared = false;
    // Online: each side has asked for a rematch; it starts once both have.
    std::array<bool, 2> rematch{false, false};

private:
    // The winner's line for each winner, rendered when the screen is built.
    const platform::Image& winner_line(const std::string& line) const;
    mutable std::map<std::string, platform::Image> lines_;
};
