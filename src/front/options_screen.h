#pragma once
// The options, opened from the title menu: the two volumes (heard at once),
// fullscreen, how the picture fills a screen, crisp or smooth pixels, the
// pause when the window is left, and both players' six match keys. Every
// change is put into effect and saved at once. Up and down choose a row,
// left and right change its value (or, among the keys, the player), Enter
// (or a pad's A, or a click) sets it, Escape (or B) goes back.

#include <string>

#include "front/overlay.h"
#include "front/text.h"
#include "platform/input.h"
#include "platform/window.h"

namespace front {

class OptionsScreen final : public Overlay {
public:
    explicit OptionsScreen(platform::Window& window);
    bool frame(const input::FrameInput& in, double dt) override;
    void draw(platform::Image& canvas) const override;

    // Renders every fixed word of the screen in the game's font, which
    // refuses a font that cannot draw them: called at start-up.
    static void prove_words();

    // The rows, top to bottom.
    enum Row {
        MusicVolume,
        EffectsVolume,
        Fullscreen,
        PictureSize,
        Pixels,
        PauseWhenLeft,
        FirstKey,  // six rows of keys, one per action
        ResetKeys = FirstKey + 6,
        Back,
        Rows
    };
    static platform::Rectangle row_area(int row);
    // A key row's cell of player 0 or 1.
    static platform::Rectangle key_cell(int row, int player);
    // A volume row's bar.
    static platform::Rectangle volume_bar(int row);

    int row() const { return row_; }
    int column() const { return column_; }
    bool waiting_for_key() const { return capturing_; }
    const std::string& message() const { return message_; }

private:
    // Changes the row's value by `by` (left -1, right +1, Enter +1).
    void change(int by);
    void set_volume(int row, int volume);
    void act(int by);
    void start_capture();
    void capture(const input::FrameInput& in);
    void settings_changed();
    platform::Key key_of(int row, int player) const;

    platform::Window& window_;
    Text text_;
    int row_ = MusicVolume;
    int column_ = 0;
    bool capturing_ = false;
    bool capture_started_this_frame_ = false;
    bool button_held_ = true;  // the click that opened the screen does not act on it
    int pointer_x_ = -1;
    int pointer_y_ = -1;
    std::string message_;
};

}  // namespace front
