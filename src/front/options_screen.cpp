/*
 * Runs the options overlay. Each frame either waits for a new key or moves the chosen row by
 * keyboard, pad or mouse. Every change goes through settings_changed, which applies the settings
 * to the window and then saves them. Row geometry comes from row_area, and key_cell and volume_bar
 * derive from it, so frame's hit tests and draw's painting share one layout. A key capture spans
 * frames: act starts it, then frame sends every frame to capture until a key, Escape or the pad's
 * Home ends it.
 */
#include "front/options_screen.h"

#include <SDL_scancode.h>

#include <algorithm>

#include "assets.h"
#include "platform/label.h"
#include "platform/sound.h"
#include "settings/settings.h"

namespace front {

namespace {
// The layout, in canvas pixels: labels start at kLabelX and values at kValueX. General rows begin
// at kFirstRowY and key rows at kFirstKeyY, and the reset and back rows sit at fixed heights below
// them.
constexpr int kLabelX = 180;
constexpr int kValueX = 640;
constexpr int kRowHeight = 36;
constexpr int kFirstRowY = 120;
constexpr int kFirstKeyY = 372;
constexpr int kResetY = 596;
constexpr int kBackY = 632;
// The x centres of player 0's and player 1's key cells, each kKeyCellWidth wide: player 0's cell
// spans 655 to 825 and player 1's spans 855 to 1025.
constexpr int kKeyCentre[2] = {740, 940};
constexpr int kKeyCellWidth = 170;
constexpr int kSize = 24;
constexpr int kOutline = 3;
// A volume bar has kBlocks squares, one per volume step. Each square takes kBlockSize plus
// kBlockGap, so a whole bar is 220 pixels wide.
constexpr int kBlocks = 10, kBlockSize = 18, kBlockGap = 4;

// Indexed by Row, so the order must match the enum: six general rows, six key rows, reset and
// back. The six key labels follow the order in which key_of turns row offsets into match actions.
constexpr const char* kRowWords[] = {
    "Music volume",      "Effects volume",  "Fullscreen",          "Picture size",
    "Pixels",            "Pause when the window is left",          "Move up",
    "Move down",         "Tilt lower",      "Tilt higher",         "Fire (hold, let go)",
    "Next element",      "Reset keys to defaults",                 "Back",
};
// The font joins a small f and i into one glyph that reads as an A at this
// size, so the words shown here keep the two apart.
constexpr const char* kValueWords[] = {"On",    "Off",         "As large as it goes", "Whole steps",
                                       "Crisp", "Smooth",      "press a key (Esc: keep it)",
                                       "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// True for the six rows FirstKey through FirstKey + 5, the same rows that key_of maps to match
// actions.
bool is_key_row(int row) { return row >= OptionsScreen::FirstKey && row < OptionsScreen::FirstKey + 6; }
}  // namespace

OptionsScreen::OptionsScreen(platform::Window& window) : window_(window) {}

// Renders each fixed word once at the screen's size through render_label, so the font meets every
// word before the screen is ever opened. The rendered images are discarded.
void OptionsScreen::prove_words() {
    for (const char* w : kRowWords) platform::render_label("assets/fonts/PixelifySans-Regular.ttf", kSize, w, kWhite);
    for (const char* w : kValueWords) platform::render_label("assets/fonts/PixelifySans-Regular.ttf", kSize, w, kWhite);
}

// General rows stack from kFirstRowY and key rows from kFirstKeyY; row 7, the second key row, is
// at 372 + 36 = 408. Every area starts 12 pixels left of the labels, is 950 pixels wide, and is 2
// pixels shorter than a row, so neighbouring areas never overlap.
platform::Rectangle OptionsScreen::row_area(int row) {
    const int y = row < FirstKey ? kFirstRowY + row * kRowHeight
                  : row < ResetKeys ? kFirstKeyY + (row - FirstKey) * kRowHeight
                  : row == ResetKeys ? kResetY
                                     : kBackY;
    return {kLabelX - 12, y, 1130 - kLabelX, kRowHeight - 2};
}

// Any player other than 0 gets the second cell. The cell takes its row's top and height.
platform::Rectangle OptionsScreen::key_cell(int row, int player) {
    const platform::Rectangle r = row_area(row);
    return {kKeyCentre[player == 0 ? 0 : 1] - kKeyCellWidth / 2, r.top, kKeyCellWidth, r.height};
}

platform::Rectangle OptionsScreen::volume_bar(int row) {
    const platform::Rectangle r = row_area(row);
    return {kValueX, r.top, kBlocks * (kBlockSize + kBlockGap), r.height};
}

// Maps a key row and a player to a binding slot, taking the row's offset from FirstKey as the
// match action.
platform::Key OptionsScreen::key_of(int row, int player) const {
    return platform::match_key(player, static_cast<platform::MatchAction>(row - FirstKey));
}

// The window is updated from the settings first, then the settings are saved.
void OptionsScreen::settings_changed() {
    settings::apply(window_);
    settings::save();
}

// Clamps to 0..kMaxVolume and returns early if that leaves the value unchanged, so pressing left
// at 0 neither saves nor plays the test sound.
void OptionsScreen::set_volume(int row, int volume) {
    settings::Settings& s = settings::current();
    int& v = row == MusicVolume ? s.music_volume : s.effects_volume;
    const int wanted = std::clamp(volume, 0, settings::kMaxVolume);
    if (wanted == v) return;
    v = wanted;
    settings_changed();
    // The effects are heard only now and then: one plays at the new volume.
    if (row == EffectsVolume) assets().sounds.ball_on_ball_pop.play();
}

// Volumes step by `by`. Every other general row is a two-way toggle, so the sign of `by` does not
// matter there. Key, reset and back rows return without saving.
void OptionsScreen::change(int by) {
    settings::Settings& s = settings::current();
    switch (row_) {
        case MusicVolume: set_volume(MusicVolume, s.music_volume + by); return;
        case EffectsVolume: set_volume(EffectsVolume, s.effects_volume + by); return;
        case Fullscreen: s.fullscreen = !s.fullscreen; break;
        case PictureSize:
            s.scale_mode = s.scale_mode == platform::ScaleMode::Fit ? platform::ScaleMode::WholeSteps
                                                                     : platform::ScaleMode::Fit;
            break;
        case Pixels:
            s.filter = s.filter == platform::Filter::Crisp ? platform::Filter::Smooth : platform::Filter::Crisp;
            break;
        case PauseWhenLeft: s.pause_when_window_left = !s.pause_when_window_left; break;
        default: return;
    }
    settings_changed();
}

// With capture_started_this_frame_ set, the first call to capture does nothing, so the press that
// began the wait is never taken as the new key.
void OptionsScreen::start_capture() {
    capturing_ = true;
    capture_started_this_frame_ = true;
    message_.clear();
}

void OptionsScreen::capture(const input::FrameInput& in) {
    // The key that began the waiting is not the new key.
    if (capture_started_this_frame_) {
        capture_started_this_frame_ = false;
        return;
    }
    const int scancode = platform::frame_signals().key_pressed;
    // Escape or the pad's Home ends the wait and leaves the binding as it was.
    if (scancode == SDL_SCANCODE_ESCAPE || in.pad_pressed(input::PadAction::Home, input::WhichPad::Either)) {
        capturing_ = false;
        return;
    }
    // No key this frame: capturing_ stays set and the wait goes on.
    if (scancode == 0) return;
    settings::Settings& s = settings::current();
    const platform::Key key = key_of(row_, column_);
    // binding_refusal gives a non-empty reason when this scancode may not be bound to this key.
    // Either way the wait ends, and a refusal is only shown, never stored.
    const std::string refusal = platform::binding_refusal(s.keys, key, scancode);
    capturing_ = false;
    if (!refusal.empty()) {
        message_ = refusal;
        return;
    }
    s.keys[static_cast<std::size_t>(key)] = scancode;
    settings_changed();
}

// Any old message is cleared first, so only the latest outcome shows. A key row starts waiting for
// a key, Reset restores both players' default keys, and the other rows change by `by`.
void OptionsScreen::act(int by) {
    message_.clear();
    if (is_key_row(row_))
        start_capture();
    else if (row_ == ResetKeys) {
        settings::current().keys = platform::default_key_bindings();
        settings_changed();
        message_ = "Both players' keys are as they were at first";
    } else
        change(by);
}

// While a key is awaited, every frame goes to capture and menu moves are ignored. Otherwise the
// keyboard and pad moves are handled first and the mouse after, so a moving pointer over a row
// decides the chosen row in that frame.
bool OptionsScreen::frame(const input::FrameInput& in, double) {
    using input::Menu;
    if (capturing_) {
        capture(in);
        return true;
    }
    if (in.menu(Menu::Back)) return false;
    // Up and down wrap around: from MusicVolume, (0 + 14 - 1) % 14 gives Back.
    if (in.menu(Menu::Up)) row_ = (row_ + Rows - 1) % Rows;
    if (in.menu(Menu::Down)) row_ = (row_ + 1) % Rows;
    // Left and right choose the player's column on key rows and change the value on general rows.
    // On Reset and Back they do nothing.
    if (in.menu(Menu::Left) || in.menu(Menu::Right)) {
        const int by = in.menu(Menu::Left) ? -1 : 1;
        if (is_key_row(row_))
            column_ = by < 0 ? 0 : 1;
        else if (row_ < FirstKey)
            change(by);
    }
    if (in.menu(Menu::Confirm)) {
        if (row_ == Back) return false;
        act(+1);
    }
    // The mouse: the row under a moving pointer is chosen; a click sets it
    // (on a volume bar, to the block clicked).
    if (!in.left_button()) button_held_ = false;
    // A click is the frame in which the button goes down after being up. button_held_ starts true,
    // so a button still held from opening the screen does not count.
    const bool click = in.left_button() && !button_held_;
    // Hovering chooses a row only when the pointer moved, so a still pointer never undoes keyboard
    // moves.
    const bool moved = in.x != pointer_x_ || in.y != pointer_y_;
    pointer_x_ = in.x;
    pointer_y_ = in.y;
    // The loop runs only on a move or a click. Row areas do not overlap, so at most one row
    // matches.
    for (int r = 0; r < Rows && (moved || click); ++r) {
        if (!row_area(r).contains(in.x, in.y)) continue;
        // On a key row, only a hit on one of the two cells chooses it; the rest of the row does
        // nothing.
        if (is_key_row(r)) {
            for (int p = 0; p < 2; ++p)
                if (key_cell(r, p).contains(in.x, in.y)) {
                    row_ = r;
                    column_ = p;
                    if (click) act(+1);
                }
        } else {
            row_ = r;
            if (click) {
                if (r == Back) return false;
                const platform::Rectangle bar = volume_bar(r);
                // A click inside the bar sets the volume to the block clicked, counting from 1.
                // For example, x = kValueX + 50 gives 50 / 22 = 2, so the volume becomes 3.
                if ((r == MusicVolume || r == EffectsVolume) && bar.contains(in.x, in.y))
                    set_volume(r, (in.x - bar.left) / (kBlockSize + kBlockGap) + 1);
                else
                    act(+1);
            }
        }
    }
    // Recorded after the hit tests, so this frame's click is not seen again in the next frame.
    if (in.left_button()) button_held_ = true;
    return true;
}

// Each label is yellow when its row is chosen. Volume rows add a bar of blocks and the number,
// toggle rows add their word, and key rows show both players' key names. The chosen cell is
// outlined and shows a smaller prompt while a key is awaited.
void OptionsScreen::draw(platform::Image& canvas) const {
    canvas.draw(assets().images.options_backdrop, 0, 0);
    const settings::Settings& s = settings::current();
    for (int r = 0; r < Rows; ++r) {
        const platform::Rectangle area = row_area(r);
        const bool chosen = r == row_;
        const platform::Colour colour = chosen ? kYellow : kWhite;
        const int y = area.top + 4;
        text_.draw(canvas, kRowWords[r], kSize, colour, kLabelX, y);
        if (r == MusicVolume || r == EffectsVolume) {
            const int volume = r == MusicVolume ? s.music_volume : s.effects_volume;
            const platform::Rectangle bar = volume_bar(r);
            // Blocks below the volume are green: volume 4 fills blocks 0 to 3 and leaves six dark.
            for (int b = 0; b < kBlocks; ++b)
                canvas.fill_rect({bar.left + b * (kBlockSize + kBlockGap), area.top + (area.height - kBlockSize) / 2,
                                  kBlockSize, kBlockSize},
                                 b < volume ? kGreen : kDark);
            text_.draw(canvas, std::to_string(volume), kSize, colour, bar.right() + 12, y);
            if (chosen) canvas.outline_rect({bar.left - 6, area.top, bar.width + 6, area.height}, kYellow, kOutline);
        } else if (r < FirstKey) {
            std::string value;
            switch (r) {
                case Fullscreen: value = s.fullscreen ? "On" : "Off"; break;
                case PictureSize: value = s.scale_mode == platform::ScaleMode::Fit ? "As large as it goes" : "Whole steps"; break;
                case Pixels: value = s.filter == platform::Filter::Crisp ? "Crisp" : "Smooth"; break;
                // PauseWhenLeft is the only general row left for the default case.
                default: value = s.pause_when_window_left ? "On" : "Off"; break;
            }
            text_.draw(canvas, value, kSize, colour, kValueX, y);
        } else if (is_key_row(r)) {
            for (int p = 0; p < 2; ++p) {
                const platform::Rectangle cell = key_cell(r, p);
                const bool this_cell = chosen && p == column_;
                const std::string name =
                    this_cell && capturing_ ? "press a key (Esc: keep it)"
                                            : platform::key_name(s.keys[static_cast<std::size_t>(key_of(r, p))]);
                text_.draw_centred(canvas, name, this_cell && capturing_ ? 18 : kSize,
                                   this_cell ? kYellow : kWhite, cell.centre_x(), y);
                if (this_cell) canvas.outline_rect(cell, kYellow, kOutline);
            }
        }
    }
    // The message is drawn on the reset row's line, to the right of its label.
    if (!message_.empty()) text_.draw(canvas, message_, 20, kOrange, 560, kResetY + 6);
}

}  // namespace front
