/*
 * Runs the selection screen before a match: each player's gun, the arena, the computer's level and
 * Start Game. step runs every frame. It starts the looping music, clears the hover mark, and walks
 * the three selectors in draw order, writing what each cell shows into view. draw then paints from
 * view, so clicks and painting agree. update reads pads, keys and Start Game, or hands off
 * entirely to update_online. Every exit goes through leave_for, which stops the music and clears
 * is_playing so the next visit's first step loops it again.
 */
#include "screens/game_selection_screen.h"

#include <algorithm>

#include "assets.h"
#include "platform/label.h"

namespace {
constexpr platform::Colour kYellow{255, 255, 0, 255};
constexpr platform::Colour kGreen{50, 200, 50, 255};
constexpr int kOutlineWidth = 3;
constexpr int kCornerRadius = 15;

// The screen's keys under "Start Game"; against the computer, COMPUTER in
// place of PLAYER 2 and the level panel beside player two's panel, with its
// three slots.
constexpr int kKeysX = 377, kKeysY = 648;
// Online, the keys' strip is wider and sits left of centre, clear of the
// ringed planet; each side's readiness shows beside Start Game in its
// player's colour.
constexpr int kOnlineKeysX = 291;
// Index 0 is player one's colour and index 1 is player two's, matching ready and ready_labels.
constexpr platform::Colour kReadyColours[2] = {{110, 180, 255, 255}, {255, 170, 60, 255}};
constexpr platform::Colour kReadyBack{16, 10, 40, 255};
constexpr int kReadyGap = 16, kReadyPad = 12;
constexpr int kComputerX = 768, kComputerY = 16;
constexpr int kLevelPanelX = 856, kLevelPanelY = 316;
// The slots stack downward 40 pixels apart: level 1's top is at 356, level 3's at 436.
constexpr int kLevelSlotX = 926, kLevelSlotY = 356, kLevelSlotW = 220, kLevelSlotH = 34, kLevelSlotStep = 40;

// Moves the shared current_arena by `by`, passed through wrap_index with the number of arena
// images.
void step_arena(int by) {
    current_arena = wrap_index(current_arena + by, static_cast<int>(assets().images.arenas.size()));
}

// These give the guns shown in a selector's side cells, one step either side of the selected gun.
int prev_index(const Player& p) { return wrap_index(p.selected_weapon - 1, static_cast<int>(p.weapons.size())); }
int next_index(const Player& p) { return wrap_index(p.selected_weapon + 1, static_cast<int>(p.weapons.size())); }
}  // namespace

GameSelectionScreen::GameSelectionScreen(platform::Image& screen, int w, int h, Player& player1, Player& player2)
    : py_screen(screen), width(w), height(h), background(assets().images.game_selection_background), p1(player1),
      p2(player2) {
    init_start_game_button();
}

void GameSelectionScreen::init_start_game_button() {
    // The button is centred horizontally, shifted 35 pixels left, and placed 200 pixels below the
    // middle.
    button = {(width - 200) / 2 - 35, height / 2 + 200, 200, 50};
    text_surface = platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 30, "Start Game", {255, 255, 255, 255});
    text_surface_rect = platform::Rectangle::centred_on(button.centre_x(), button.centre_y(), text_surface.width(),
                                                        text_surface.height());
    // Both ready labels are rendered once here, although only the online mode draws them.
    for (std::size_t side = 0; side < 2; ++side)
        ready_labels[side] = platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 22,
                                                    side == 0 ? "Player 1 is ready" : "Player 2 is ready",
                                                    kReadyColours[side]);
}

bool GameSelectionScreen::start_game_button(const input::FrameInput& in) const {
    return in.left_button() && text_surface_rect.contains(in.x, in.y);
}

GameSelectionScreen::Cells GameSelectionScreen::weapon_cells(double x, double y) const {
    // With box_size 110, the side boxes are about 62.9 across and the centre box is 176. The
    // centre box is raised by half a side box, and the right box starts at x + s + c.
    const double s = box_size * 4.0 / 7.0;
    const double c = box_size * 1.6;
    return {platform::Rectangle::from_fractions(x, y, s, s), platform::Rectangle::from_fractions(x + s, y - s / 2, c, c),
            platform::Rectangle::from_fractions(x + s + c, y, s, s)};
}

GameSelectionScreen::Cells GameSelectionScreen::arena_cells(double x, double y) const {
    // For the arena the side boxes are 88 across (4/5 of 110), with the same 176 centre.
    const double s = box_size * 4.0 / 5.0;
    const double c = box_size * 1.6;
    return {platform::Rectangle::from_fractions(x, y, s, s), platform::Rectangle::from_fractions(x + s, y - s / 2, c, c),
            platform::Rectangle::from_fractions(x + s + c, y, s, s)};
}

template <class Step>
void GameSelectionScreen::click_box(const input::FrameInput& in, const platform::Rectangle& box, int id, Step step) {
    // The hover id is claimed only by the box under the pointer. The latch lets a held button make
    // one step until it is released.
    if (!box.contains(in.x, in.y)) return;
    view.hovered = id;
    if (in.left_button() && !button_clicked) {
        button_clicked = true;
        step();
    }
}

void GameSelectionScreen::step(const input::FrameInput& in, double, Events& events) {
    // The selection music plays from the first frame of every visit.
    if (!is_playing) {
        events.loop(SoundId::SelectionTheme);
        is_playing = true;
    }
    // The mark is cleared each frame, so it stays -1 unless a box under the pointer claims it
    // below.
    view.hovered = -1;
    // Each selector in turn, as the screen draws them: a click steps its
    // choice, and the cells from the clicked box on show the new choice.
    const double top = height / 5.0;
    struct WeaponSelector {
        Player& player;
        double x;
        std::array<int, 3>& shown;
        int first_box;
    };
    // Each selector copies references, so writes through `shown` land in view.p1 or view.p2, and
    // `player` is the real player.
    for (WeaponSelector sel : {WeaponSelector{p1, width / 12.0 + 30, view.p1, 0},
                               WeaponSelector{p2, width * 3.0 / 5.0 - 30, view.p2, 2}}) {
        // The latch is released whenever the button is up, so a new press can step again.
        if (!in.left_button()) button_clicked = false;
        const Cells cells = weapon_cells(sel.x, top);
        click_box(in, cells.left, sel.first_box, [&] { sel.player.change_weapon(Direction::LEFT); });
        // The left and centre cells are set after the left box's click but before the right box's.
        // A right click this frame therefore shows only in the right cell, while a left click
        // shows in all three.
        sel.shown[0] = prev_index(sel.player);
        sel.shown[1] = sel.player.selected_weapon;
        click_box(in, cells.right, sel.first_box + 1, [&] { sel.player.change_weapon(Direction::RIGHT); });
        sel.shown[2] = next_index(sel.player);
    }
    if (!in.left_button()) button_clicked = false;
    // These origins must match the ones draw_arena_selection is given in draw, or clicks and
    // pictures would part.
    const Cells arena = arena_cells(width / 3.0, height * 2.0 / 5.0 + 60);
    click_box(in, arena.left, 4, [] { step_arena(-1); });
    // The middle picture is set between the two clicks, so only a left click shows in it this
    // frame.
    view.arena = current_arena;
    click_box(in, arena.right, 5, [] { step_arena(+1); });
}

void GameSelectionScreen::overlay_theme() const {
    // The backdrop is stored at half the window's size and stretched to it.
    if (scaled_background_.empty()) scaled_background_ = background.scaled(width, height);
    py_screen.draw(scaled_background_, 0, 0);
}

void GameSelectionScreen::draw_weapon_selection(double x, double y, const Player& player,
                                                const std::array<int, 3>& shown, int first_box) const {
    const Cells cells = weapon_cells(x, y);
    // The indices come from view, as left by the last step, not from the player's present choice.
    auto gun = [&](int i) -> const platform::Image& { return player.weapons[static_cast<std::size_t>(i)]->image; };
    if (view.hovered == first_box) py_screen.outline_rect(cells.left, kYellow, kOutlineWidth);
    py_screen.draw_scaled(gun(shown[0]), cells.left);
    py_screen.draw_scaled(gun(shown[1]), cells.centre);
    if (view.hovered == first_box + 1) py_screen.outline_rect(cells.right, kYellow, kOutlineWidth);
    py_screen.draw_scaled(gun(shown[2]), cells.right);
}

void GameSelectionScreen::draw_arena_selection(double x, double y) const {
    const Cells cells = arena_cells(x, y);
    const Images& images = assets().images;
    if (view.hovered == 4) py_screen.outline_rect(cells.left, kYellow, kOutlineWidth);
    py_screen.draw_scaled(images.left_arrow, cells.left);
    py_screen.draw_scaled(images.arenas[static_cast<std::size_t>(view.arena)].get(), cells.centre);
    if (view.hovered == 5) py_screen.outline_rect(cells.right, kYellow, kOutlineWidth);
    py_screen.draw_scaled(images.right_arrow, cells.right);
}

void GameSelectionScreen::draw_start_game_button() const {
    py_screen.fill_rounded_rect(button, kGreen, kCornerRadius);
    py_screen.draw(text_surface, text_surface_rect.left, text_surface_rect.top);
}

void GameSelectionScreen::draw() const {
    overlay_theme();
    const Images& images = assets().images;
    const bool computer = play_mode == PlayMode::VersusComputer;
    if (computer) py_screen.draw(images.selection_computer, kComputerX, kComputerY);
    draw_weapon_selection(width / 12.0 + 30, height / 5.0, p1, view.p1, 0);
    draw_weapon_selection(width * 3.0 / 5.0 - 30, height / 5.0, p2, view.p2, 2);
    draw_arena_selection(width / 3.0, height * 2.0 / 5.0 + 60);
    draw_start_game_button();
    if (play_mode == PlayMode::Online) {
        py_screen.draw(images.selection_keys_online, kOnlineKeysX, kKeysY);
        draw_ready();
    } else {
        py_screen.draw(images.selection_keys, kKeysX, kKeysY);
    }
    if (computer) {
        py_screen.draw(images.level_panel, kLevelPanelX, kLevelPanelY);
        // The current computer level's slot is outlined in yellow.
        py_screen.outline_rect(level_slot(computer_level), kYellow, kOutlineWidth);
    }
}

void GameSelectionScreen::draw_ready() const {
    for (std::size_t side = 0; side < 2; ++side) {
        if (!ready[side]) continue;
        const platform::Image& words = ready_labels[side];
        const int w = words.width() + 2 * kReadyPad, h = words.height() + 8;
        // Player one's label sits left of the button and player two's right of it, each kReadyGap
        // away. The backing is 24 pixels wider and 8 taller than the words, and is centred on the
        // button vertically.
        const int left = side == 0 ? button.left - kReadyGap - w : button.left + button.width + kReadyGap;
        const platform::Rectangle back{left, button.centre_y() - h / 2, w, h};
        py_screen.fill_rounded_rect(back, kReadyBack, 10);
        py_screen.draw(words, back.left + kReadyPad, back.top + 4);
    }
}

void GameSelectionScreen::pad_steps(const input::FrameInput& in) {
    using input::PadAction;
    using input::WhichPad;
    // Each pad steps its own player's gun; either pad steps the arena.
    for (auto [player, pad] : {std::pair<Player*, WhichPad>{&p1, WhichPad::One}, {&p2, WhichPad::Two}}) {
        if (in.pad_pressed(PadAction::PreviousGun, pad)) player->change_weapon(Direction::LEFT);
        if (in.pad_pressed(PadAction::NextGun, pad)) player->change_weapon(Direction::RIGHT);
    }
    if (in.pad_pressed(PadAction::PreviousArena, WhichPad::Either)) step_arena(-1);
    if (in.pad_pressed(PadAction::NextArena, WhichPad::Either)) step_arena(+1);
}

platform::Rectangle GameSelectionScreen::level_slot(int level) {
    // For example, level 2 gives a slot at 926, 396, 220 by 34.
    return {kLevelSlotX, kLevelSlotY + (level - 1) * kLevelSlotStep, kLevelSlotW, kLevelSlotH};
}

ScreenId GameSelectionScreen::leave_for(ScreenId next, Events& events) {
    events.stop(SoundId::SelectionTheme);
    is_playing = false;
    return next;
}

ScreenId GameSelectionScreen::update(const input::FrameInput& in, Events& events) {
    using input::Menu;
    using input::Nav;
    using input::PadAction;
    using input::WhichPad;
    // Online play follows update_online's rules alone; none of the checks below run.
    if (play_mode == PlayMode::Online) return update_online(in, events);
    // Start is checked before Home, so a frame asking for both goes to the match.
    if (start_game_button(in) || in.pad_pressed(PadAction::Go, WhichPad::Either) ||
        in.key(input::ScreenKey::Enter))
        return leave_for(GAME_SCREEN, events);
    if (in.key(input::ScreenKey::Escape) || in.pad_pressed(PadAction::Home, WhichPad::Either))
        return leave_for(HOME_SCREEN, events);
    pad_steps(in);
    // The keyboard's arrows: left and right step player one's gun (unless a
    // pad's D-pad, which moves the arrows too, stepped a gun already).
    const bool pad_stepped_a_gun = in.pad_pressed(PadAction::PreviousGun, WhichPad::Either) ||
                                   in.pad_pressed(PadAction::NextGun, WhichPad::Either);
    if (!pad_stepped_a_gun) {
        if (in.pressed(Nav::Left)) p1.change_weapon(Direction::LEFT);
        if (in.pressed(Nav::Right)) p1.change_weapon(Direction::RIGHT);
    }
    if (play_mode == PlayMode::VersusComputer) {
        // Up and down (keys or any pad) step the computer's level; a click
        // on a slot picks it.
        if (in.menu(Menu::Up)) computer_level = std::max(kEasy, computer_level - 1);
        if (in.menu(Menu::Down)) computer_level = std::min(kHard, computer_level + 1);
        // Every frame with the button down and the pointer on a slot picks that slot's level.
        if (in.left_button())
            for (int level = kEasy; level <= kHard; ++level)
                if (level_slot(level).contains(in.x, in.y)) computer_level = level;
    }
    return GAME_SELECTION_SCREEN;
}

ScreenId GameSelectionScreen::update_online(const input::FrameInput& in, Events& events) {
    using input::PadAction;
    using input::WhichPad;
    // Each computer's player steps its own gun; the host (player one) picks
    // the arena; each presses Start Game, and the match starts once both have.
    for (int side = 0; side < 2; ++side) {
        const WhichPad pad = side == 0 ? WhichPad::One : WhichPad::Two;
        Player& player = side == 0 ? p1 : p2;
        if (in.pad_pressed(PadAction::Go, pad)) ready[static_cast<std::size_t>(side)] = true;
        if (in.pad_pressed(PadAction::PreviousGun, pad)) player.change_weapon(Direction::LEFT);
        if (in.pad_pressed(PadAction::NextGun, pad)) player.change_weapon(Direction::RIGHT);
    }
    // Only pad one, the host, steps the arena.
    if (in.pad_pressed(PadAction::PreviousArena, WhichPad::One)) step_arena(-1);
    if (in.pad_pressed(PadAction::NextArena, WhichPad::One)) step_arena(+1);
    // Either side's Home leaves for both.
    if (in.pad_pressed(PadAction::Home, WhichPad::Either)) {
        ready = {false, false};
        return leave_for(HOME_SCREEN, events);
    }
    // A side's readiness lasts across frames until both are ready or someone presses Home.
    if (!(ready[0] && ready[1])) return GAME_SELECTION_SCREEN;
    // The flags are cleared so the next selection visit needs both sides to press Start again.
    ready = {false, false};
    return leave_for(GAME_SCREEN, events);
}
