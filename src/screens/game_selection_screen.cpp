#include "screens/game_selection_screen.h"

#include "assets.h"
#include "platform/input.h"
#include "platform/label.h"

namespace {
constexpr platform::Colour kYellow{255, 255, 0, 255};
constexpr platform::Colour kGreen{50, 200, 50, 255};
constexpr int kOutlineWidth = 3;
constexpr int kCornerRadius = 15;

void step_arena(int by) {
    current_arena = wrap_index(current_arena + by, static_cast<int>(assets().images.arenas.size()));
}
}  // namespace

GameSelectionScreen::GameSelectionScreen(platform::Image& screen, int w, int h, Player& player1, Player& player2)
    : py_screen(screen), width(w), height(h), background(assets().images.game_selection_background), p1(player1),
      p2(player2), theme(assets().sounds.fizzmoor_background) {
    init_start_game_button();
}

void GameSelectionScreen::init_start_game_button() {
    button = {(width - 200) / 2 - 35, height / 2 + 200, 200, 50};
    text_surface = platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 30, "Start Game", {255, 255, 255, 255});
    text_surface_rect = platform::Rectangle::centred_on(button.centre_x(), button.centre_y(), text_surface.width(),
                                                        text_surface.height());
}

bool GameSelectionScreen::start_game_button() const {
    const platform::Input& in = platform::input();
    const platform::MousePosition p = in.mouse_position();
    return in.left_button_held() && text_surface_rect.contains(p.x, p.y);
}

void GameSelectionScreen::overlay_theme() {
    // The backdrop is stored at half the window's size and stretched to it.
    if (scaled_background_.empty()) scaled_background_ = background.scaled(width, height);
    py_screen.draw(scaled_background_, 0, 0);
}

template <class Step, class Picture>
void GameSelectionScreen::draw_box(const platform::Rectangle& box, Step step, Picture picture) {
    const platform::Input& in = platform::input();
    const platform::MousePosition pointer = in.mouse_position();
    if (box.contains(pointer.x, pointer.y)) {
        py_screen.outline_rect(box, kYellow, kOutlineWidth);
        if (in.left_button_held() && !button_clicked) {
            button_clicked = true;
            step();
        }
    }
    py_screen.draw_scaled(picture(), box);
}

void GameSelectionScreen::draw_weapon_selection(double x, double y, Player& player) {
    if (!platform::input().left_button_held()) button_clicked = false;
    const double s = box_size * 4.0 / 7.0;
    const double c = box_size * 1.6;
    draw_box(platform::Rectangle::from_fractions(x, y, s, s), [&] { player.change_weapon(Direction::LEFT); },
             [&]() -> const platform::Image& { return player.prev_weapon().image; });
    py_screen.draw_scaled(player.active_weapon().image, platform::Rectangle::from_fractions(x + s, y - s / 2, c, c));
    draw_box(platform::Rectangle::from_fractions(x + s + c, y, s, s), [&] { player.change_weapon(Direction::RIGHT); },
             [&]() -> const platform::Image& { return player.next_weapon().image; });
}

void GameSelectionScreen::draw_arena_selection(double x, double y) {
    if (!platform::input().left_button_held()) button_clicked = false;
    const double s = box_size * 4.0 / 5.0;
    const double c = box_size * 1.6;
    const Images& images = assets().images;
    draw_box(platform::Rectangle::from_fractions(x, y, s, s),
             [] { step_arena(-1); },
             [&]() -> const platform::Image& { return images.left_arrow; });
    py_screen.draw_scaled(images.arenas[static_cast<std::size_t>(current_arena)].get(),
                          platform::Rectangle::from_fractions(x + s, y - s / 2, c, c));
    draw_box(platform::Rectangle::from_fractions(x + s + c, y, s, s),
             [] { step_arena(+1); },
             [&]() -> const platform::Image& { return images.right_arrow; });
}

void GameSelectionScreen::draw_start_game_button() {
    py_screen.fill_rounded_rect(button, kGreen, kCornerRadius);
    py_screen.draw(text_surface, text_surface_rect.left, text_surface_rect.top);
}

void GameSelectionScreen::draw(double) {
    // The selection music plays from the first frame of every visit.
    if (!is_playing) {
        theme.play_looped();
        is_playing = true;
    }
    overlay_theme();
    draw_weapon_selection(width / 12.0 + 30, height / 5.0, p1);
    draw_weapon_selection(width * 3.0 / 5.0 - 30, height / 5.0, p2);
    draw_arena_selection(width / 3.0, height * 2.0 / 5.0 + 60);
    draw_start_game_button();
}

void GameSelectionScreen::pad_steps() {
    using platform::PadAction;
    using platform::WhichPad;
    const platform::Input& in = platform::input();
    // Each pad steps its own player's gun; either pad steps the arena.
    for (auto [player, pad] : {std::pair<Player*, WhichPad>{&p1, WhichPad::One}, {&p2, WhichPad::Two}}) {
        if (in.pad_pressed(PadAction::PreviousGun, pad)) player->change_weapon(Direction::LEFT);
        if (in.pad_pressed(PadAction::NextGun, pad)) player->change_weapon(Direction::RIGHT);
    }
    if (in.pad_pressed(PadAction::PreviousArena, WhichPad::Either)) step_arena(-1);
    if (in.pad_pressed(PadAction::NextArena, WhichPad::Either)) step_arena(+1);
}

ScreenId GameSelectionScreen::update() {
    if (start_game_button() || platform::input().pad_pressed(platform::PadAction::Go, platform::WhichPad::Either)) {
        theme.stop();
        is_playing = false;
        return GAME_SCREEN;
    }
    pad_steps();
    return GAME_SELECTION_SCREEN;
}
