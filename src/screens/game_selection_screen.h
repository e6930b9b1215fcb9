#pragma once
// The selection screen before every match: each player's gun and the arena
// backdrop, picked with the mouse, and the "Start Game" button. A pad steps
// its own player's gun and the arena, and its Start starts the match.

#include <array>

#include "models/player.h"
#include "platform/image.h"
#include "platform/rectangle.h"
#include "screens/screen.h"

// What the selection screen shows in a frame, as its step left it: the gun
// in each of a player's three cells, the arena in the middle, and the box
// under the pointer (outlined), or -1. The cells are decided in the order
// they are drawn, so a click's step shows in the clicked box and in every
// cell after it, and the cells before it show the choice as it was.
struct SelectionView {
    std::array<int, 3> p1{3, 0, 1};
    std::array<int, 3> p2{3, 0, 1};
    int arena = 0;
    int hovered = -1;  // 0, 1: player one's boxes; 2, 3: player two's; 4, 5: the arena's arrows
    bool operator==(const SelectionView&) const = default;
};

class GameSelectionScreen final : public Screen {
public:
    GameSelectionScreen(platform::Image& py_screen, int width, int height, Player& p1, Player& p2);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    void overlay_theme() const;
    void draw_weapon_selection(double x, double y, const Player& player, const std::array<int, 3>& shown,
                               int first_box) const;
    void draw_arena_selection(double x, double y) const;
    void init_start_game_button();
    void draw_start_game_button() const;
    bool start_game_button(const input::FrameInput& in) const;
    // Online: which players have pressed Start Game.
    void draw_ready() const;
    // The steps the pads ask for in this frame.
    void pad_steps(const input::FrameInput& in);
    // The screen's rules for two computers: each side's pad slot carries
    // that side's choices.
    ScreenId update_online(const input::FrameInput& in, Events& events);
    // Leaves for the match or the title, the selection music stopped.
    ScreenId leave_for(ScreenId next, Events& events);

    // The computer's three levels beside player two's panel, when a person
    // plays the computer: where each slot lies (level 1 to 3).
    static platform::Rectangle level_slot(int level);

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
    bool is_playing = false;
    SelectionView view;
    // Online: each side has pressed Start Game; the match starts when both have.
    std::array<bool, 2> ready{false, false};
    // "Player 1 is ready" and "Player 2 is ready", shown either side of
    // Start Game in an online match.
    std::array<platform::Image, 2> ready_labels;

private:
    // The selectors' boxes (left, right) at an origin, for a selector whose
    // small boxes are s across and whose centre picture is c across.
    struct Cells {
        platform::Rectangle left;
        platform::Rectangle centre;
        platform::Rectangle right;
    };
    Cells weapon_cells(double x, double y) const;
    Cells arena_cells(double x, double y) const;
    // One selector's clicks, box by box, as they are drawn.
    template <class Step>
    void click_box(const input::FrameInput& in, const platform::Rectangle& box, int id, Step step);

    // The backdrop stretched to the window once, then copied every frame.
    mutable platform::Image scaled_background_;
};
