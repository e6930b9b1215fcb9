// The native game's own pictures of the moments the browser tests check,
// played with the same keys and clicks the tests send to the page:
//   build/tests/fizzmoor_web_references FOLDER
// writes FOLDER/title.png, selection.png, match.png, pause.png and
// scored.png (the match once player one has scored a point), and
// FOLDER/layout.json with where the tests click and look:
//   {"start_game": [x, y], "score_one": [x, y, width, height]}
// Run it from the project folder, where assets/ is.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets.h"
#include "frame_loop.h"
#include "platform/input.h"
#include "platform/system.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"

using platform::Key;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path out = argv[1];
    try {
        std::filesystem::create_directories(out);
        assets();
        platform::Window window("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        Fizzmoor game(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        platform::ScriptedInput in;
        platform::set_input(&in);

        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) run_frame(game, window, 1.0 / 60);
        };
        auto shot = [&](const char* name) { window.surface().save_png((out / name).string()); };
        auto press = [&](Key k) {
            in.hold(k);
            frames(1);
            in.release(k);
            frames(5);
        };

        frames(10);
        shot("title.png");
        press(Key::Space);
        shot("selection.png");

        // "Start Game", clicked where its label is.
        const auto& label = static_cast<GameSelectionScreen&>(game.screen(GAME_SELECTION_SCREEN)).text_surface_rect;
        in.move_mouse(label.centre_x(), label.centre_y());
        in.set_left_button(true);
        frames(1);
        in.set_left_button(false);
        frames(5);
        if (game.current_screen_id() != GAME_SCREEN) throw std::runtime_error("Start Game did not start the match");
        shot("match.png");
        press(Key::P);
        shot("pause.png");
        press(Key::N);

        // Player one charges a bubble and fires it straight across.
        in.hold(Key::W);
        frames(24);
        in.release(Key::W);
        for (int i = 0; i < 600 && game.player1.score == 0; ++i) frames(1);
        if (game.player1.score != 1) throw std::runtime_error("player one's bubble scored no point");
        shot("scored.png");

        // Player one's points in the round: the number drawn at the top,
        // left of the middle (digits of the scores' font at 100 points).
        std::ofstream layout(out / "layout.json");
        layout << "{\"start_game\": [" << label.centre_x() << ", " << label.centre_y() << "], "
               << "\"score_one\": [" << SCREEN_WIDTH / 2 - 85 << ", 10, 70, 120]}\n";
        platform::set_input(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_web_references: %s\n", e.what());
        return 1;
    }
    platform::shutdown_multimedia();
    return 0;
}
