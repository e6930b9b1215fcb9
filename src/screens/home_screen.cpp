/*
 * Runs the title screen: it draws the picture, the prompt and a row of four buttons, loops the
 * title music, and turns keys, menu input and mouse clicks into the next screen. update reads the
 * frame's input and may leave through choose; step then starts the theme once; draw only reads.
 * Leaving for the game selection resets is_playing and highlighted, so the next visit restarts the
 * music and lights the first entry.
 */
#include "screens/home_screen.h"

#include "assets.h"
#include "platform/label.h"

namespace {
constexpr platform::Colour kButton{38, 38, 38, 255};
constexpr platform::Colour kLit{50, 200, 50, 255};
constexpr platform::Colour kWhite{255, 255, 255, 255};
constexpr int kCornerRadius = 15;
// Four buttons in a row between the two guns, above the prompt.
constexpr int kButtonWidth = 190, kButtonHeight = 34, kButtonGap = 12, kMenuLeft = 242, kMenuTop = 414;
// How to use the menu, under its buttons.
constexpr int kHintsTop = 460;
constexpr const char* kLabels[] = {"Local duel", "Vs computer", "Online", "Options"};
}  // namespace

HomeScreen::HomeScreen(platform::Image& screen, int, int)
    : py_screen(screen), background(assets().images.fizzmoor_background),
      prompt_(platform::render_label("assets/fonts/PixelifySans-Bold.ttf", 90, "Press Space to Start!",
                                     {255, 255, 255, 255})) {
    for (int e = 0; e < Entries; ++e)
        labels_[static_cast<std::size_t>(e)] =
            platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 24, kLabels[e], kWhite);
}

platform::Rectangle HomeScreen::button(int entry) {
    // Buttons sit 202 pixels apart, so entry 3 starts at x 848 and ends at 1038.
    return {kMenuLeft + entry * (kButtonWidth + kButtonGap), kMenuTop, kButtonWidth, kButtonHeight};
}

ScreenId HomeScreen::choose(int entry, Events& events) {
    switch (entry) {
        // Online and Options only raise a request and stay on this screen, so the music keeps
        // playing.
        case Online: events.request(Event::Request::Online); return HOME_SCREEN;
        case Options: events.request(Event::Request::Options); return HOME_SCREEN;
        default: break;
    }
    play_mode = entry == VersusComputer ? PlayMode::VersusComputer : PlayMode::Local;
    events.stop(SoundId::HomeTheme);
    is_playing = false;
    highlighted = LocalDuel;
    return GAME_SELECTION_SCREEN;
}

ScreenId HomeScreen::update(const input::FrameInput& in, Events& events) {
    using input::Menu;
    if (in.key(input::ScreenKey::Space)) return choose(LocalDuel, events);
    // Adding Entries - 1 before the modulo wraps backwards without going negative: from LocalDuel
    // (0) it gives 3, Options.
    if (in.menu(Menu::Left) || in.menu(Menu::Up)) highlighted = (highlighted + Entries - 1) % Entries;
    if (in.menu(Menu::Right) || in.menu(Menu::Down)) highlighted = (highlighted + 1) % Entries;
    int under = -1;
    for (int e = 0; e < Entries; ++e)
        if (button(e).contains(in.x, in.y)) under = e;
    // A click counts only on the frame the button goes down; a press begun off the buttons is
    // marked held too, so dragging it onto one chooses nothing.
    if (!in.left_button()) button_held = false;
    if (in.left_button() && !button_held) {
        button_held = true;
        if (under >= 0) {
            highlighted = under;
            return choose(under, events);
        }
    }
    if (in.menu(Menu::Confirm)) return choose(highlighted, events);
    return HOME_SCREEN;
}

// Runs again after each choose that leaves, since that clears is_playing.
void HomeScreen::step(const input::FrameInput&, double, Events& events) {
    if (!is_playing) {
        events.loop(SoundId::HomeTheme);
        is_playing = true;
    }
}

void HomeScreen::draw() const {
    py_screen.draw(background, 0, 0);
    py_screen.draw(prompt_, 130, SCREEN_HEIGHT / 2 + 130);
    for (int e = 0; e < Entries; ++e) {
        const platform::Rectangle b = button(e);
        py_screen.fill_rounded_rect(b, e == highlighted ? kLit : kButton, kCornerRadius);
        const platform::Image& label = labels_[static_cast<std::size_t>(e)];
        const platform::Rectangle at = platform::Rectangle::centred_on(b.centre_x(), b.centre_y(), label.width(),
                                                                       label.height());
        py_screen.draw(label, at.left, at.top);
    }
    py_screen.draw(assets().images.menu_hints_title, kMenuLeft, kHintsTop);
}
