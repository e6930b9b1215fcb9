#pragma once
// The application: owns the two players, the shared bubble list and the six
// screens, and switches between the screens as they ask.

#include <map>
#include <memory>

#include "consts.h"
#include "models/bubbles.h"
#include "models/player.h"
#include "platform/image.h"
#include "screens/screen.h"

class Fizzmoor {
public:
    Fizzmoor(platform::Image& py_screen, ScreenId start_screen, int width, int height);
    Fizzmoor(const Fizzmoor&) = delete;
    Fizzmoor& operator=(const Fizzmoor&) = delete;

    // The current screen names the next; that screen becomes current.
    void update();
    // The current screen draws; nothing is cleared first.
    void draw(double dt);

    // The id of the current screen.
    ScreenId current_screen_id() const { return current_id_; }
    Screen& screen(ScreenId id) const { return *screens_map.at(id); }

    platform::Image& py_screen;
    ScreenId start_screen;
    int width;
    int height;
    Player player1;
    Player player2;
    BubbleList bubbles;
    std::map<ScreenId, std::unique_ptr<Screen>> screens_map;
    Screen* current_screen = nullptr;

private:
    ScreenId current_id_;
};
