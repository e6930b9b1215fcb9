// Plays a scripted session headless and saves a picture of every screen:
//   build/fizzmoor_screenshots [folder]     (default: docs)
// Run it from the project folder, where assets/ is.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "assets.h"
#include "frame_loop.h"
#include "front/app.h"
#include "front/lobby_screen.h"
#include "platform/input.h"
#include "platform/system.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"

using platform::Key;

int main(int argc, char** argv) {
    // Passing 0 as the last argument to setenv keeps any video or audio driver the caller already
    // chose; otherwise the dummy drivers let the session run with no screen or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The folder is the first argument if one is given, else "docs"; any further arguments are
    // ignored.
    const std::filesystem::path out = argc > 1 ? argv[1] : "docs";
    try {
        std::filesystem::create_directories(out);
        assets();
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        Fizzmoor game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        platform::ScriptedInput in;
        platform::set_input(&in);
        // The cast assumes the screen under GAME_SCREEN is a GameScreen; the reference is kept so
        // match_scores can be set directly later.
        auto& match = static_cast<GameScreen&>(game.screen(GAME_SCREEN));

        auto frames = [&](int n) {
            // Each frame advances a fixed 1/60 s rather than measured time, so the scripted key
            // timings mean the same frames on every run.
            for (int i = 0; i < n; ++i) run_frame(game, window, 1.0 / 60);
        };
        auto shot = [&](const char* name) {
            window.surface().save_png((out / name).string());
            std::printf("%s\n", (out / name).c_str());
        };
        // The release runs no frame of its own, so the game only sees the key go up on the next
        // call that runs frames.
        auto hold_for = [&](Key k, int n) {
            in.hold(k);
            frames(n);
            in.release(k);
        };
        auto click = [&](int x, int y) {
            in.move_mouse(x, y);
            in.set_left_button(true);
            // Button down and button up fall on separate frames, so the screen sees a full press
            // and release.
            frames(1);
            in.set_left_button(false);
            frames(1);
        };
        // Ends the round in player one's favour with one bubble past the edge.
        auto finish_round = [&] {
            game.player1.score = MATH_THRESHOLD - 1;
            game.bubbles.push_back(std::make_unique<WaterBubble>(SCREEN_WIDTH + 30, 300, 100, 0));
            frames(2);
        };

        frames(10);
        shot("title.png");

        // Space leaves the title for the selection screen.
        hold_for(Key::Space, 1);
        click(375 + 31, 144 + 31);       // player one: the duck blaster
        click(738 + 31, 144 + 31);       // player two: back to the boat cannon
        click(690 + 44, 348 + 44);       // the grass arena
        in.move_mouse(976 + 31, 144 + 31);  // hover: the yellow outline
        frames(2);
        shot("selection.png");
        const auto& label = static_cast<GameSelectionScreen&>(game.screen(GAME_SELECTION_SCREEN)).text_surface_rect;
        click(label.centre_x(), label.centre_y());

        // Both players tilt, then fire water, grass and fire bubbles of
        // several sizes at each other.
        in.hold(Key::Q);
        in.hold(Key::O);
        frames(8);
        // Drops Q and O together after the tilt.
        in.release_all();
        for (int element = 0; element < 3; ++element) {
            in.hold(Key::W);
            in.hold(Key::I);
            // Charge lengths grow by 10 frames per element: 6, then 16, then 26 frames.
            frames(6 + element * 10);
            in.release(Key::W);
            in.release(Key::I);
            hold_for(Key::S, 1);
            hold_for(Key::K, 1);
            frames(8);
            hold_for(Key::D, 4);
            hold_for(Key::J, 3);
        }
        // W is still held when match.png is taken.
        in.hold(Key::W);
        frames(12);
        shot("match.png");
        in.release_all();

        hold_for(Key::P, 1);
        frames(2);
        shot("pause.png");
        hold_for(Key::N, 1);

        finish_round();
        frames(2);
        shot("round_over.png");
        hold_for(Key::N, 1);

        // With player one already a round up, the round that finish_round ends is the one
        // game_over.png records.
        match.match_scores = {1, 0};
        finish_round();
        frames(2);
        shot("game_over.png");

        // The screens around play, through the game as a player meets it.
        in.release_all();
        // The front screens are driven through front::App::frame, not run_frame; dt defaults to
        // the same 1/60 s.
        auto app_frames = [&](front::App& app, int n, double dt = 1.0 / 60) {
            for (int i = 0; i < n; ++i) app.frame(dt);
        };
        auto tap = [&](front::App& app, Key k) {
            in.hold(k);
            app_frames(app, 1);
            in.release(k);
            // The frame after the release makes the next tap of the same key a fresh press.
            app_frames(app, 1);
        };
        {
            // Against the computer: the title menu's second entry.
            front::App app(window, Options{});
            // Each App is built from default Options inside its own block, so it is destroyed
            // before the next one is made.
            app_frames(app, 3);
            tap(app, Key::Right);
            tap(app, Key::Enter);
            tap(app, Key::Down);
            in.move_mouse(0, 0);
            app_frames(app, 2);
            shot("versus.png");
            tap(app, Key::Enter);
            for (int shot_no = 0; shot_no < 6; ++shot_no) {
                in.hold(Key::W);
                // Charges of 10, 16, 22, 28, 34 and 40 frames, each followed by 30 frames for the
                // bubble to travel.
                app_frames(app, 10 + shot_no * 6);
                in.release(Key::W);
                app_frames(app, 30);
            }
            shot("versus_match.png");
        }
        {
            front::App app(window, Options{});
            app_frames(app, 3);
            for (int i = 0; i < 3; ++i) tap(app, Key::Right);
            tap(app, Key::Enter);
            for (int i = 0; i < 10; ++i) tap(app, Key::Down);
            tap(app, Key::Right);
            shot("options.png");
        }
        {
            front::App app(window, Options{});
            // The lobby uses UDP port 24880 and the loopback broadcast address, so its traffic
            // stays on this machine.
            app.set_lobby(front::lobby_over_udp(OnlineConfig{}, 24880, "127.255.255.255"));
            app_frames(app, 3);
            for (int i = 0; i < 2; ++i) tap(app, Key::Right);
            tap(app, Key::Enter);
            tap(app, Key::Enter);
            app_frames(app, 3);
            shot("online.png");
        }
        {
            // Left alone, the title plays its demo.
            front::App app(window, Options{});
            // Thirty-one one-second frames pass the idle time quickly; the 400 ordinary frames
            // after them let the demo play.
            app_frames(app, 31, 1.0);
            app_frames(app, 400);
            shot("demo.png");
        }
        // Unset before ScriptedInput goes out of scope at the end of the try block, so the
        // platform is not left pointing at it.
        platform::set_input(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_screenshots: %s\n", e.what());
        return 1;
    }
    platform::shutdown_multimedia();
    return 0;
}
