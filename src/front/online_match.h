#pragma once
// Online play as the front end sees it: the lobby, which the title menu
// opens, and the match it hands over once the other player is there. Only
// a build that can reach another computer (the desktop's, over UDP) has a
// lobby to give: the entry point hands one to the front end, and a build
// without one (a web page) tells the player so instead.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "front/overlay.h"

class Fizzmoor;

namespace front {

class OnlineMatch {
public:
    // What a player is shown of the link and how the match stands.
    struct Status {
        // The match is over and the game is back at the title; `failed`
        // with the reason in `line` (without the program's name).
        bool over = false;
        bool failed = false;
        std::string line;
        // The other side has not been heard from lately: the match waits.
        bool waiting = false;
        int round_trip_ms = 0;
        // 0 good, 1 fair, 2 poor.
        int quality = 0;
    };
    virtual ~OnlineMatch() = default;
    // One real frame, with this computer's devices: the network serviced
    // and the match played on (going back where a late input says so),
    // its sounds played once each.
    virtual Status frame(const input::FrameInput& devices) = 0;
    // A line for the player besides the failure (a refused joiner, a
    // replay that could not be kept); taken once.
    virtual std::optional<std::string> take_note() = 0;
    // Leaves at once, telling the other side.
    virtual void leave() = 0;
};

class Lobby : public Overlay {
public:
    // The match, once the other player is there (the lobby then closes).
    virtual std::unique_ptr<OnlineMatch> take_match() = 0;
};

// Makes the lobby for a game.
using LobbyMaker = std::function<std::unique_ptr<Lobby>(Fizzmoor&)>;

}  // namespace front
