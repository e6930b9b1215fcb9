#pragma once
// What happens in a step of play that the world outside must hear or feel:
// sounds started and stopped, a gun's own sounds, a pad's rumble, and the
// change of screen. A step only records them, in the order they happen; the
// caller plays them. So a step that is run again (online play re-runs steps
// after a late input) changes the state exactly as before and makes no
// sound of its own.

#include <vector>

#include "assets.h"
#include "consts.h"

struct Event {
    enum class Type : unsigned char {
        PlaySound,      // `sound` once
        LoopSound,      // `sound` looped until stopped
        StopSound,      // every play of `sound`
        GunMove,        // `player`'s gun `weapon` starts to move: its move sound
        GunShot,        // `player`'s gun `weapon` fires: its shot sound
        Rumble,         // a point for `player`: a nudge on that player's pad
        ScreenChanged,  // from `from` to `to`
        Request,        // the player asks for a screen outside play: `request`
    };
    // Screens outside play that a step may ask for: the options, and the
    // lobby for online play.
    enum class Request : unsigned char { None, Options, Online };
    Type type;
    SoundId sound = SoundId::Move;
    int player = 0;  // 0 for player one, 1 for player two
    int weapon = 0;
    ScreenId from{};
    ScreenId to{};
    Request request = Request::None;

    bool operator==(const Event&) const = default;
};

// Whether a step's events begin a match (the selection screen giving way to
// it) and end one (the game-over screen coming up): where a replay of the
// match starts and stops.
struct MatchEdges {
    bool starts = false;
    bool ends = false;
};
inline MatchEdges match_edges(const std::vector<Event>& events) {
    MatchEdges m;
    for (const Event& e : events) {
        if (e.type != Event::Type::ScreenChanged) continue;
        m.starts = m.starts || (e.from == GAME_SELECTION_SCREEN && e.to == GAME_SCREEN);
        m.ends = m.ends || e.to == GAME_OVER_SCREEN;
    }
    return m;
}

// The events of one step, in order.
class Events {
public:
    void play(SoundId s) { list_.push_back({Event::Type::PlaySound, s}); }
    void loop(SoundId s) { list_.push_back({Event::Type::LoopSound, s}); }
    void stop(SoundId s) { list_.push_back({Event::Type::StopSound, s}); }
    void gun_move(int player, int weapon) { list_.push_back({Event::Type::GunMove, SoundId::Move, player, weapon}); }
    void gun_shot(int player, int weapon) {
        list_.push_back({Event::Type::GunShot, SoundId::GunShoot, player, weapon});
    }
    void rumble(int player) { list_.push_back({Event::Type::Rumble, SoundId::Move, player}); }
    void screen_changed(ScreenId from, ScreenId to) {
        list_.push_back({Event::Type::ScreenChanged, SoundId::Move, 0, 0, from, to});
    }

    void request(Event::Request r) {
        list_.push_back({Event::Type::Request, SoundId::Move, 0, 0, {}, {}, r});
    }

    const std::vector<Event>& list() const { return list_; }
    bool empty() const { return list_.empty(); }
    std::size_t size() const { return list_.size(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }
    void clear() { list_.clear(); }

private:
    std::vector<Event> list_;
};
