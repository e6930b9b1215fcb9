#pragma once
// The game-over screen: names the winner, plays the winner's voice once per
// visit, and offers "Home" (the title screen) and "Restart" (a new match).
// On a pad, B goes Home and Start restarts; A, the fire button, does neither,
// so a player still firing when the match ends sees this screen.

#include <map>
#include <string>

#include "platform/image.h"
#include "platform/rectangle.h"
#include "platform/sound.h"
#include "screens/screen.h"

class GameOverScreen final : public Screen {
public:
    GameOverScreen(platform::Image& py_screen, int width, int height);
    ScreenId update() override;
    void draw(double dt) override;

    void init_home_button();
    void init_winner_label();
    bool home_screen_clicked() const;
    bool restart_screen_clicked() const;
    void declare_winner();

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
    platform::Sound& player_1_wins_sound;
    platform::Sound& player_2_wins_sound;
    bool winner_declared = false;

private:
    // The winner's line for each winner, rendered when the screen is built.
    const platform::Image& winner_line(const std::string& line);
    std::map<std::string, platform::Image> lines_;
};
