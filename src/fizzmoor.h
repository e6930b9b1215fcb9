#pragma once
// The application: owns the two players, the shared bubble list and the six
// screens, and switches between the screens as they ask. A frame of the game
// is one step for one frame's input (`advance`: the switch, then the current
// screen's step), then a drawing of the state that the step left.

#include <cstdint>
#include <map>
#include <memory>

#include "consts.h"
#include "input/frame_input.h"
#include "models/bubbles.h"
#include "models/events.h"
#include "models/player.h"
#include "platform/image.h"
#include "screens/screen.h"
#include "snapshot.h"

class Fizzmoor {
public:
    Fizzmoor(platform::Image& py_screen, ScreenId start_screen, int width, int height);
    Fizzmoor(const Fizzmoor&) = delete;
    Fizzmoor& operator=(const Fizzmoor&) = delete;

    // The current screen names the next; that screen becomes current.
    void update(const input::FrameInput& in, Events& events);
    // The current screen moves play on by dt seconds.
    void step(const input::FrameInput& in, double dt, Events& events);
    // One whole step of the game: update, then step.
    void advance(const input::FrameInput& in, double dt, Events& events);
    // Paints the current screen, over the last frame of play where the
    // screen lies over the match (pause, round over, game over). Changes
    // nothing.
    void draw() const;

    // The whole state of play: saved into a snapshot (whose bubble list is
    // reused), restored from one, and its checksum.
    void save(Snapshot& into) const;
    Snapshot save() const;
    void restore(const Snapshot& from);
    std::uint64_t checksum() const;

    // The id of the current screen.
    ScreenId current_screen_id() const { return current_id_; }
    Screen& screen(ScreenId id) const { return *screens_map.at(id); }
    Player& player(int i) { return i == 0 ? player1 : player2; }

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
    void switch_to(ScreenId id);
    ScreenId current_id_;
};
