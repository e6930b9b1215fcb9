// The computer opponent as a player meets it: it sees only what the screen
// shows, it answers what the other player does no sooner than its level's
// reaction time and never from that player's keys, it plays the same from
// the same seed, it presses nothing outside a match, and each match starts
// it afresh from the match's seed.

#include <gtest/gtest.h>

#include <vector>

#include "computer_player.h"
#include "screens/game_screen.h"
#include "support.h"

using namespace testing_support;
using computer::Level;
using input::Action;
using input::Actions;

namespace {

// A person's hands for player one, the same on every run: sweeps the gun up
// and down, tilts, and charges and fires bubbles of varying sizes.
Actions person(long frame) {
    Actions a;
    a.set(Action::Up, frame % 240 < 60);
    a.set(Action::Down, frame % 240 >= 120 && frame % 240 < 180);
    a.set(Action::TiltDown, frame % 97 < 10);
    a.set(Action::TiltUp, frame % 97 >= 40 && frame % 97 < 50);
    a.set(Action::Fire, frame % 50 < 8 + frame % 23);
    return a;
}

// The game from the selection screen, with the computer playing player two,
// a person's hands (or none) playing player one, and the runner pressing
// Start and N between matches and rounds as a person would.
struct Match {
    explicit Match(Level level, std::uint64_t seed = 7)
        : canvas((assets(), platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false))),
          game(canvas, GAME_SELECTION_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT) {
        current_arena = 0;
        WINNER.clear();
        computers.set_level(1, level);
        computers.set_seed(seed);
    }
    // One frame; `hands` is player one's input. Returns the computer's.
    Actions frame(Actions hands = {}) {
        input::FrameInput in;
        in.set_player(0, hands);
        const ScreenId screen = game.current_screen_id();
        if (screen == GAME_SELECTION_SCREEN || screen == GAME_OVER_SCREEN) in.set(0, input::PadAction::Go, true);
        if (screen == ROUND_OVER_SCREEN) in.set(input::ScreenKey::N, true);
        computers.play(game, in);
        EXPECT_EQ(in.player(0), hands) << "the computer leaves the other player's keys alone";
        events.clear();
        game.advance(in, 1.0 / 60, events);
        ++frames;
        return in.player(1);
    }
    GameScreen& match() { return static_cast<GameScreen&>(game.screen(GAME_SCREEN)); }

    platform::Image canvas;
    Fizzmoor game;
    ComputerPlayers computers;
    Events events;
    long frames = 0;
};

std::string name_of(Level level) { return level == Level::Easy ? "easy" : level == Level::Normal ? "normal" : "hard"; }

}  // namespace

TEST(ComputerView, ShowsWhatTheScreenShowsFromEitherSide) {
    Match m(Level::Normal);
    Fizzmoor& g = m.game;
    EXPECT_FALSE(view_of(g, 0).in_play) << "the selection screen is no match";
    m.frame();
    ASSERT_EQ(g.current_screen_id(), GAME_SCREEN);
    g.player1.y = 100;
    g.player1.angle = -12.5;
    g.player1.selected_weapon = 1;  // the duck gun: 600 pixels a second
    g.player1.selected_bubble = 2;
    g.player1.score = 4;
    g.player2.y = 500;
    g.player2.angle = 30;
    g.player2.player_bubble = std::make_unique<GrassBubble>(1220, 520, 0, 0);
    g.player2.player_bubble->radius = 17.5;
    g.player2.score = 7;
    m.match().match_scores = {1, 0};
    g.bubbles.clear();
    g.bubbles.push_back(std::make_unique<FireBubble>(300, 200, 250, -40));
    g.bubbles.back()->radius = 22;
    g.bubbles.push_back(std::make_unique<WaterBubble>(900, 650, -300, 0));

    const computer::View one = view_of(g, 0), two = view_of(g, 1);
    EXPECT_TRUE(one.in_play);
    ASSERT_EQ(one.bubbles.size(), 2u);
    const computer::View::Bubble& fire = one.bubbles[0];
    EXPECT_EQ(fire.x, 300);
    EXPECT_EQ(fire.y, 200);
    EXPECT_EQ(fire.vx, 250);
    EXPECT_EQ(fire.vy, -40);
    EXPECT_EQ(fire.radius, 22);
    EXPECT_EQ(fire.element, 2);
    EXPECT_EQ(one.bubbles[1].element, 0);
    EXPECT_EQ(two.bubbles.size(), 2u) << "both players see the same arena";

    struct GunCase {
        const char* who;
        const computer::View::Gun& gun;
        double y, angle;
        int speed;
        double charging;
        int element, points, rounds;
    };
    const GunCase guns[] = {
        {"player one as itself", one.own, 100, -12.5, 600, 0, 2, 4, 1},
        {"player two as player one's other", one.other, 500, 30, 300, 17.5, 0, 7, 0},
        {"player two as itself", two.own, 500, 30, 300, 17.5, 0, 7, 0},
        {"player one as player two's other", two.other, 100, -12.5, 600, 0, 2, 4, 1},
    };
    for (const GunCase& c : guns) {
        EXPECT_EQ(c.gun.y, c.y) << c.who;
        EXPECT_EQ(c.gun.angle, c.angle) << c.who;
        EXPECT_EQ(c.gun.speed, c.speed) << c.who;
        EXPECT_EQ(c.gun.turn_speed, 80) << c.who;
        EXPECT_EQ(c.gun.charging, c.charging) << c.who;
        EXPECT_EQ(c.gun.element, c.element) << c.who;
        EXPECT_EQ(c.gun.points, c.points) << c.who;
        EXPECT_EQ(c.gun.rounds, c.rounds) << c.who;
    }
}

TEST(ComputerPlayers, PressNothingOffTheMatchScreen) {
    Match m(Level::Hard);
    // Into a match, and play until the computer holds something.
    m.frame();
    ASSERT_EQ(m.game.current_screen_id(), GAME_SCREEN);
    Actions pressed;
    for (int i = 0; i < 600 && pressed.bits == 0; ++i) pressed = m.frame();
    EXPECT_NE(pressed.bits, 0) << "it plays in a match";
    for (const ScreenId screen : {PAUSE_SCREEN, ROUND_OVER_SCREEN, GAME_OVER_SCREEN, HOME_SCREEN, GAME_SELECTION_SCREEN}) {
        Snapshot s = m.game.save();
        s.screen = screen;
        m.game.restore(s);
        input::FrameInput in;
        in.set_player(1, Actions{input::kActionBits});  // keys a person holds on player two's side
        m.computers.play(m.game, in);
        EXPECT_EQ(in.player(1).bits, 0) << screen;
    }
    // A side nobody is set to play is left to the keyboard.
    ComputerPlayers none;
    input::FrameInput in;
    in.set_player(1, Actions{0x15});
    none.play(m.game, in);
    EXPECT_EQ(in.player(1).bits, 0x15);
}

TEST(ComputerPlayers, TheWayOfPlayNamesWhoTheComputerPlays) {
    struct Case {
        PlayMode mode;
        int level;
        std::optional<Level> one, two;
    };
    const Case cases[] = {
        {PlayMode::Local, kHard, std::nullopt, std::nullopt},
        {PlayMode::Online, kEasy, std::nullopt, std::nullopt},
        {PlayMode::VersusComputer, kEasy, std::nullopt, Level::Easy},
        {PlayMode::VersusComputer, kHard, std::nullopt, Level::Hard},
        {PlayMode::Demo, kNormal, Level::Normal, Level::Normal},
        {PlayMode::VersusComputer, 0, std::nullopt, Level::Normal},  // a level out of range reads as normal
    };
    for (const Case& c : cases) {
        ComputerPlayers p;
        p.set_mode(c.mode, c.level);
        EXPECT_EQ(p.level(0), c.one) << static_cast<int>(c.mode) << " " << c.level;
        EXPECT_EQ(p.level(1), c.two) << static_cast<int>(c.mode) << " " << c.level;
        EXPECT_EQ(p.plays_any(), c.one || c.two);
    }
}

// The computer's presses in frames first..last, when player one's hands do
// `instead` from frame `changed` on (never, for -1).
std::vector<Actions> answers(Level level, long changed, Actions instead, long first, long last,
                             std::uint64_t* checksum_after_change = nullptr) {
    Match m(level);
    std::vector<Actions> out;
    for (long f = 0; f <= last; ++f) {
        const Actions hands = changed >= 0 && f >= changed ? instead : person(f);
        const Actions computer = m.frame(hands);
        if (f >= first) out.push_back(computer);
        if (f == changed && checksum_after_change) *checksum_after_change = m.game.checksum();
    }
    return out;
}

TEST(ComputerFairness, AnswersThePersonNoSoonerThanItsReactionTimeAndNeverFromTheirKeys) {
    // From one frame of the match on, player one's hands do something else;
    // the computer's presses must stay as they were in that frame (it never
    // reads the keys of the frame it decides in) and for as long as its
    // level takes to see anything, and then answer what it sees.
    struct Variant {
        const char* name;
        Actions hands;
    };
    auto with = [](std::initializer_list<Action> actions) {
        Actions a;
        for (Action x : actions) a.set(x, true);
        return a;
    };
    const Variant variants[] = {
        {"nothing held", {}},
        {"every key held", Actions{input::kActionBits}},
        {"moving up, tilting down, not firing", with({Action::Up, Action::TiltDown})},
        {"charging while moving down and tilting up", with({Action::Down, Action::TiltUp, Action::Fire})},
        {"the element key and fire", with({Action::Element, Action::Fire})},
    };
    struct Reaction {
        Level level;
        long blind_frames;  // frames after the change in which it cannot yet have seen it
        long watched;       // frames in which it must have answered most changes (easy heeds little)
    };
    const Reaction reactions[] = {{Level::Easy, 27, 900}, {Level::Normal, 15, 240}, {Level::Hard, 8, 240}};
    constexpr long kChanged = 400;
    for (const Reaction& r : reactions) {
        const long kWatched = r.watched;
        std::uint64_t unchanged_sum = 0;
        const std::vector<Actions> as_played = answers(r.level, -1, {}, kChanged, kChanged + kWatched);
        answers(r.level, kChanged, person(kChanged), kChanged, kChanged, &unchanged_sum);
        int answered = 0;
        for (const Variant& v : variants) {
            std::uint64_t sum = 0;
            const std::vector<Actions> got = answers(r.level, kChanged, v.hands, kChanged, kChanged + kWatched, &sum);
            EXPECT_NE(sum, unchanged_sum) << v.name << ": the change must change the game";
            for (long k = 0; k <= r.blind_frames; ++k)
                EXPECT_EQ(got[static_cast<std::size_t>(k)], as_played[static_cast<std::size_t>(k)])
                    << name_of(r.level) << ", " << v.name << ", " << k << " frames after the change";
            answered += got != as_played;
        }
        EXPECT_GE(answered, 3) << name_of(r.level) << " answers what it sees";
    }
}

TEST(ComputerDeterminism, TheSameSeedPlaysTheSameAndAnotherSeedOtherwise) {
    for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
        auto play = [&](std::uint64_t seed) {
            Match m(level, seed);
            std::vector<Actions> presses;
            for (long f = 0; f < 1500; ++f) presses.push_back(m.frame(person(f)));
            return std::pair{presses, m.game.checksum()};
        };
        const auto a = play(11), b = play(11), c = play(12);
        EXPECT_EQ(a.first, b.first) << name_of(level);
        EXPECT_EQ(a.second, b.second) << name_of(level);
        EXPECT_NE(a.first, c.first) << name_of(level) << ": the seed drives its choices";
    }
}

TEST(ComputerDeterminism, EachMatchStartsAfreshFromItsOwnSeed) {
    // Two matches in a row with one set of computers, then the second alone
    // with fresh computers given its seed: the same presses, frame by frame.
    auto second_match = [](Match& m) {
        std::vector<Actions> presses;
        long f = 0;
        while (m.game.current_screen_id() != GAME_OVER_SCREEN) {
            presses.push_back(m.frame(person(f++)));
            if (f > 200000) break;
        }
        return presses;
    };
    Match both(Level::Normal, 40);
    const Snapshot start = both.game.save();
    second_match(both);  // the first match, from seed 40
    ASSERT_EQ(both.game.current_screen_id(), GAME_OVER_SCREEN);
    both.frame();  // Start: back to the selection screen
    EXPECT_EQ(both.computers.match_seed(), 41u);
    both.game.restore(start);
    both.frame();  // and into the second match
    const std::vector<Actions> in_a_row = second_match(both);

    Match alone(Level::Normal, 41);
    alone.frame();
    const std::vector<Actions> by_itself = second_match(alone);
    EXPECT_EQ(in_a_row, by_itself);
}

namespace {
// A bare arena for the opponent alone: its own gun obeys what it presses (as
// the game moves a gun), and the bubbles fly straight.
struct Bare {
    Bare() {
        view.in_play = true;
        view.own = {340, 0, 300, 80, 0, 0, 0, 0};
        view.other = {340, 0, 300, 80, 0, 0, 0, 0};
    }
    void obey(Actions a) {
        auto& g = view.own;
        if (a.held(Action::Up)) g.y = std::max(0.0, g.y - 5);
        if (a.held(Action::Down)) g.y = std::min(680.0, g.y + 5);
        if (a.held(Action::TiltDown)) g.angle = std::min(45.0, g.angle + 80.0 / 60);
        if (a.held(Action::TiltUp)) g.angle = std::max(-45.0, g.angle - 80.0 / 60);
        g.charging = a.held(Action::Fire) ? (g.charging > 0 ? g.charging + 10 / g.charging : 1) : 0;
        for (auto& b : view.bubbles) b.x += b.vx / 60, b.y += b.vy / 60;
    }
    computer::View view;
};

// The opponent's presses, frame by frame, when a big bubble comes at it
// (from frame `appears` on; never, for -1) high up on its side.
std::vector<Actions> facing(Level level, long appears, long frames) {
    Bare arena;
    computer::Opponent opponent(level, 5, 0);
    std::vector<Actions> out;
    for (long f = 0; f < frames; ++f) {
        if (f == appears) arena.view.bubbles.push_back({700, 120, -300, 0, 30, 1});
        const Actions a = opponent.decide(arena.view);
        out.push_back(a);
        arena.obey(a);
    }
    return out;
}
}  // namespace

TEST(ComputerReaction, SeesANewBubbleOnlyAfterItsLevelsReactionTime) {
    struct Reaction {
        Level level;
        long at_least, at_most;  // frames from the bubble's coming to the first press it changes; 0: any time
    };
    const Reaction reactions[] = {{Level::Easy, 28, 0}, {Level::Normal, 16, 24}, {Level::Hard, 9, 16}};
    constexpr long kAppears = 150;
    for (const Reaction& r : reactions) {
        const std::vector<Actions> calm = facing(r.level, -1, 400), threatened = facing(r.level, kAppears, 400);
        long first = -1;
        for (long f = 0; f < 400 && first < 0; ++f)
            if (calm[static_cast<std::size_t>(f)] != threatened[static_cast<std::size_t>(f)]) first = f - kAppears;
        if (r.at_most > 0) {
            ASSERT_GE(first, 0) << name_of(r.level) << " never answered";
            EXPECT_LE(first, r.at_most) << name_of(r.level);
        }
        if (first >= 0) {
            EXPECT_GE(first, r.at_least) << name_of(r.level);
        }
    }
}
