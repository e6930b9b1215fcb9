#pragma once
// A whole game session as a player has it: the real window (headless), the
// real application and its frame loop's steps, with scripted keys and mouse.

#include "frame_loop.h"
#include "recording.h"
#include "screens/game_over_screen.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"
#include "screens/home_screen.h"
#include "screens/pause_screen.h"
#include "screens/round_over_screen.h"
#include "support.h"

namespace testing_support {

class Session {
public:
    Session()
        : window(((void)assets(), "Fizzmoor"), SCREEN_WIDTH, SCREEN_HEIGHT),
          game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT) {}

    // One frame as the frame loop runs it; false once a close was requested.
    // With a recorder, the frame's input is recorded as it is played.
    bool frame(double dt = 1.0 / 60) {
        bool close_requested = false;
        const input::FrameInput in = read_devices(close_requested);
        if (recorder) recorder->frame(in, dt);
        if (matches) matches->before_frame(game, in, dt);
        const Events& events = play_frame(game, window, in, dt);
        if (matches) last_note = matches->after_frame(game, events).value_or(last_note);
        return !close_requested;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Runs frames until `done` holds; fails the test after `cap` frames.
    template <class Done>
    int frames_until(Done done, int cap = 2000) {
        for (int i = 1; i <= cap; ++i) {
            frame();
            if (done()) return i;
        }
        ADD_FAILURE() << "gave up after " << cap << " frames";
        return cap;
    }

    ScreenId screen() const { return game.current_screen_id(); }
    platform::Image& surface() { return window.surface(); }
    HomeScreen& home() { return static_cast<HomeScreen&>(game.screen(HOME_SCREEN)); }
    GameScreen& match() { return static_cast<GameScreen&>(game.screen(GAME_SCREEN)); }
    PauseScreen& pause() { return static_cast<PauseScreen&>(game.screen(PAUSE_SCREEN)); }
    RoundOverScreen& round_over() { return static_cast<RoundOverScreen&>(game.screen(ROUND_OVER_SCREEN)); }
    GameOverScreen& game_over() { return static_cast<GameOverScreen&>(game.screen(GAME_OVER_SCREEN)); }
    GameSelectionScreen& selection() {
        return static_cast<GameSelectionScreen&>(game.screen(GAME_SELECTION_SCREEN));
    }

    // Holds the left button over a point for one frame, then lets go for one.
    void click(int x, int y) {
        in.state.move_mouse(x, y);
        in.state.set_left_button(true);
        frame();
        in.state.set_left_button(false);
        frame();
    }
    void press_key(platform::Key k) {
        in.state.hold(k);
        frame();
        in.state.release(k);
    }
    // Player one fires `n` small bubbles two frames apart, straight ahead.
    void volley(int n) {
        for (int i = 0; i < n; ++i) {
            in.state.hold(platform::Key::W);
            frame();
            in.state.release(platform::Key::W);
            frame();
        }
    }

    platform::Window window;
    Fizzmoor game;
    ScopedInput in;
    SoundLog log;
    SessionRecorder* recorder = nullptr;
    MatchKeeper* matches = nullptr;
    std::string last_note;
};

inline int count_pixels(const platform::Image& img, const platform::Rectangle& area, platform::Colour c) {
    int n = 0;
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x) n += img.pixel(x, y) == c;
    return n;
}

}  // namespace testing_support
