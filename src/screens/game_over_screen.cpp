/*
 * Runs the game-over screen. The constructor renders the Home and Restart labels and both winner
 * lines, so draw only copies cached images. step plays the winner's sound on the first step of
 * each visit, guarded by winner_declared. update picks the next screen and clears winner_declared
 * whenever it leaves, so the next visit plays the sound again. Online, Restart needs a request
 * from both sides, while Home from either side leaves at once.
 */
#include "screens/game_over_screen.h"

#include "assets.h"
#include "platform/label.h"

namespace {
const std::string kFont = "assets/fonts/PixelifySans-Regular.ttf";
constexpr int kButtonWidth = 200;
constexpr int kButtonHeight = 50;
constexpr int kCornerRadius = 15;

// The mouse test uses the label's rectangle, not the button's, and counts a frame in which the
// left button is down.
bool pressed(const input::FrameInput& in, const platform::Rectangle& label) {
    return in.left_button() && label.contains(in.x, in.y);
}
}  // namespace

GameOverScreen::GameOverScreen(platform::Image& screen, int, int h) : py_screen(screen), height(h) {
    init_home_button();
    init_winner_label();
    // Both possible lines are rendered now, so a damaged font fails when the screen is built
    // rather than when it is first drawn.
    for (const char* who : {"PLAYER 1", "PLAYER 2"}) winner_line(std::string(who) + " WINS!");
}

const platform::Image& GameOverScreen::winner_line(const std::string& line) const {
    auto it = lines_.find(line);
    // On a miss the line is rendered at size 140 and stored, and every later call returns the
    // stored image.
    if (it == lines_.end()) it = lines_.emplace(line, platform::render_label(kFont, 140, line, {38, 38, 38, 255})).first;
    return it->second;
}

void GameOverScreen::init_home_button() {
    // The Home box's corner sits a quarter of the way across and three quarters of the way down.
    button = platform::Rectangle::from_fractions(SCREEN_WIDTH * 1.0 / 4, height * 3.0 / 4, kButtonWidth, kButtonHeight);
    text_surface = platform::render_label(kFont, 36, "Home", {255, 255, 255, 255});
    text_surface_rect = platform::Rectangle::centred_on(button.centre_x(), button.centre_y(), text_surface.width(),
                                                        text_surface.height());
}

void GameOverScreen::init_winner_label() {
    // The Restart box is placed so that its right edge lands three quarters of the way across.
    winner = platform::Rectangle::from_fractions(SCREEN_WIDTH * 3.0 / 4 - kButtonWidth, height * 3.0 / 4,
                                                 kButtonWidth, kButtonHeight);
    winner_surface = platform::render_label(kFont, 36, "Restart", button_text_colour);
    winner_surface_rect = platform::Rectangle::centred_on(winner.centre_x(), winner.centre_y(),
                                                          winner_surface.width(), winner_surface.height());
}

bool GameOverScreen::home_screen_clicked(const input::FrameInput& in) const { return pressed(in, text_surface_rect); }
bool GameOverScreen::restart_screen_clicked(const input::FrameInput& in) const {
    return pressed(in, winner_surface_rect);
}

void GameOverScreen::declare_winner(Events& events) {
    // Any WINNER other than "PLAYER 1" gets player two's sound.
    if (!winner_declared) events.play(WINNER == "PLAYER 1" ? SoundId::Player1Wins : SoundId::Player2Wins);
    winner_declared = true;
}

void GameOverScreen::step(const input::FrameInput&, double, Events& events) { declare_winner(events); }

void GameOverScreen::draw() const {
    py_screen.fill_rounded_rect(button, button_background_colour, kCornerRadius);
    py_screen.fill_rounded_rect(winner, button_background_colour, kCornerRadius);
    py_screen.draw(text_surface, text_surface_rect.left, text_surface_rect.top);
    py_screen.draw(winner_surface, winner_surface_rect.left, winner_surface_rect.top);
    // Any other WINNER string is rendered on its first draw and then cached.
    py_screen.draw(winner_line(WINNER + " WINS!"), 140, SCREEN_HEIGHT / 2 - 100);
}

ScreenId GameOverScreen::update(const input::FrameInput& in, Events&) {
    using input::PadAction;
    using input::WhichPad;
    ScreenId next = GAME_OVER_SCREEN;
    if (play_mode == PlayMode::Online) {
        // Either side's Home leaves the match for both; Restart asks for a
        // rematch, which starts once both sides have asked.
        if (in.pad_pressed(PadAction::Go, WhichPad::One)) rematch[0] = true;
        if (in.pad_pressed(PadAction::Go, WhichPad::Two)) rematch[1] = true;
        // Home wins over a rematch that completes in the same frame.
        if (in.pad_pressed(PadAction::Home, WhichPad::Either))
            next = HOME_SCREEN;
        else if (rematch[0] && rematch[1])
            next = GAME_SELECTION_SCREEN;
        if (next != GAME_OVER_SCREEN) {
            winner_declared = false;
            // Both rematch requests are cleared so the next game-over visit starts fresh.
            rematch = {false, false};
        }
        return next;
    }
    // A mouse click is checked first, then a pad or key. Within each pair, Home comes before
    // Restart.
    if (home_screen_clicked(in))
        next = HOME_SCREEN;
    else if (restart_screen_clicked(in))
        next = GAME_SELECTION_SCREEN;
    else if (in.pad_pressed(PadAction::Home, WhichPad::Either) || in.key(input::ScreenKey::Escape))
        next = HOME_SCREEN;
    else if (in.pad_pressed(PadAction::Go, WhichPad::Either) || in.key(input::ScreenKey::Enter))
        next = GAME_SELECTION_SCREEN;
    if (next != GAME_OVER_SCREEN) winner_declared = false;
    return next;
}
