#pragma once
// The selection screen before every match: each player's gun and the arena
// backdrop, picked with the mouse, and the "Start Game" button. A pad steps
// its own player's gun and the arena, and its Start starts the match.

#include "models/player.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/rectangle.h"
#include "platform/sound.h"
#include "screens/screen.h"

class GameSelectionScreen final : public Screen {
public:
    GameSelectionScreen(platform::Image& py_screen, int width, int height, Player& p1, Player& p2);
    ScreenId update() override;
    void draw(double dt) override;

    void overlay_theme();
    void draw_weapon_selection(double x, double y, Player& player);
    void draw_arena_selection(double x, double y);
    void init_start_game_button();
    void draw_start_game_button();
    bool start_game_button() const;
    // The steps the pads ask for in this frame.
    void pad_steps();

    platform::Image& py_screen;
    int width;
    int height;
    const platform::Image& background;
    Player& p1;
    Player& p2;
    int box_size = 110;
    // One latch for all three selectors: a press makes at most one step.
    bool button_clicked = false;
    platform::Rectangle button;
    platform::Image text_surface;
    platform::Rectangle text_surface_rect;
    platform::Sound& theme;
    bool is_playing = false;

private:
    // The backdrop stretched to the window once, then copied every frame.
    platform::Image scaled_background_;
    // One left or right box: the yellow outline under the pointer, the step
    // on a click, then the picture of the choice as it stands after the step.
    template <class Step, class Picture>
    void draw_box(const platform::Rectangle& box, Step step, Picture picture);
};
