/*
 * Builds the six screens over the shared players and bubble list, and switches between them by id.
 * On each frame, advance asks the current screen for the next id, reports a change through the
 * events, switches, and then lets the now-current screen step. save and restore copy the whole
 * state of play to and from a Snapshot: both players, the bubbles, the fields each screen keeps,
 * and the four shared settings. checksum is taken over that same snapshot, so state that save
 * leaves out does not count toward it.
 */
#include "fizzmoor.h"

#include "screens/game_over_screen.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"
#include "screens/home_screen.h"
#include "screens/pause_screen.h"
#include "screens/round_over_screen.h"

// player1 and player2 are declared before bubbles and screens_map, so both exist before the
// screens that hold references to them. Player one faces right at 40; player two faces left at
// SCREEN_WIDTH - 100, which is 1180.
Fizzmoor::Fizzmoor(platform::Image& screen, ScreenId start, int w, int h)
    : py_screen(screen),
      start_screen(start),
      width(w),
      height(h),
      player1(*this, Direction::RIGHT, 40, true),
      player2(*this, Direction::LEFT, SCREEN_WIDTH - 100, false) {
    screens_map.emplace(HOME_SCREEN, std::make_unique<HomeScreen>(py_screen, width, height));
    screens_map.emplace(GAME_SCREEN, std::make_unique<GameScreen>(py_screen, player1, player2, bubbles));
    screens_map.emplace(PAUSE_SCREEN, std::make_unique<PauseScreen>(py_screen, width, height));
    screens_map.emplace(GAME_OVER_SCREEN, std::make_unique<GameOverScreen>(py_screen, width, height));
    screens_map.emplace(GAME_SELECTION_SCREEN,
                        std::make_unique<GameSelectionScreen>(py_screen, width, height, player1, player2));
    screens_map.emplace(ROUND_OVER_SCREEN, std::make_unique<RoundOverScreen>(py_screen, width, height));
    // Every screen is in the map before the first switch.
    switch_to(start_screen);
}

// id must name one of the six screens: the lookup's result is used without a check.
void Fizzmoor::switch_to(ScreenId id) {
    const auto it = screens_map.find(id);
    current_screen = it->second.get();
    current_id_ = it->first;
}

void Fizzmoor::update(const input::FrameInput& in, Events& events) {
    // A screen returns its own id to stay; any other id is a switch.
    const ScreenId next = current_screen->update(in, events);
    if (next == current_id_) return;
    // A pad button that made the screen change does not act on the new one
    // until it has been let go: whoever reads the pads hears of the change.
    events.screen_changed(current_id_, next);
    switch_to(next);
}

void Fizzmoor::step(const input::FrameInput& in, double dt, Events& events) { current_screen->step(in, dt, events); }

// The switch comes first, so a screen that takes over on this frame also steps on it. For example,
// a Go that leaves the selection screen has the match screen stepping on that same frame.
void Fizzmoor::advance(const input::FrameInput& in, double dt, Events& events) {
    update(in, events);
    step(in, dt, events);
}

void Fizzmoor::draw() const {
    // These screens lie over the match's last frame, which is the match
    // drawn as it now stands: play does not move while they show.
    if (current_id_ == PAUSE_SCREEN || current_id_ == ROUND_OVER_SCREEN || current_id_ == GAME_OVER_SCREEN)
        screen(GAME_SCREEN).draw();
    current_screen->draw();
}

// Each cast relies on the type built for that id in the constructor.
void Fizzmoor::save(Snapshot& s) const {
    const auto& home = static_cast<const HomeScreen&>(screen(HOME_SCREEN));
    const auto& match = static_cast<const GameScreen&>(screen(GAME_SCREEN));
    const auto& pause = static_cast<const PauseScreen&>(screen(PAUSE_SCREEN));
    const auto& over = static_cast<const GameOverScreen&>(screen(GAME_OVER_SCREEN));
    const auto& selection = static_cast<const GameSelectionScreen&>(screen(GAME_SELECTION_SCREEN));
    const auto& round_over = static_cast<const RoundOverScreen&>(screen(ROUND_OVER_SCREEN));
    s.screen = current_id_;
    s.players = {player1.save(), player2.save()};
    // The list is cleared rather than replaced, so a reused snapshot keeps its capacity; each
    // bubble is stored by value.
    s.bubbles.clear();
    for (const auto& b : bubbles) s.bubbles.push_back(*b);
    s.match_scores = match.match_scores;
    s.next_screen = match.next_screen;
    s.home_playing = home.is_playing;
    s.home_highlighted = home.highlighted;
    s.home_button_held = home.button_held;
    s.selection_playing = selection.is_playing;
    s.pause_playing = pause.is_playing;
    s.round_over_playing = round_over.is_playing;
    s.winner_declared = over.winner_declared;
    s.button_clicked = selection.button_clicked;
    s.selection_view = selection.view;
    s.ready = selection.ready;
    s.rematch = over.rematch;
    // The shared settings are saved too, so a restore also brings back the arena, the winner, the
    // mode and the level.
    s.arena = current_arena;
    s.winner = WINNER;
    s.mode = play_mode;
    s.computer_level = computer_level;
}

Snapshot Fizzmoor::save() const {
    Snapshot s;
    save(s);
    return s;
}

// Writes back exactly the fields that save reads. A field that is saved but not restored keeps its
// current value after a restore.
void Fizzmoor::restore(const Snapshot& s) {
    auto& home = static_cast<HomeScreen&>(screen(HOME_SCREEN));
    auto& match = static_cast<GameScreen&>(screen(GAME_SCREEN));
    auto& pause = static_cast<PauseScreen&>(screen(PAUSE_SCREEN));
    auto& over = static_cast<GameOverScreen&>(screen(GAME_OVER_SCREEN));
    auto& selection = static_cast<GameSelectionScreen&>(screen(GAME_SELECTION_SCREEN));
    auto& round_over = static_cast<RoundOverScreen&>(screen(ROUND_OVER_SCREEN));
    switch_to(s.screen);
    player1.restore(s.players[0]);
    player2.restore(s.players[1]);
    // The list keeps its bubbles' places where it can: a restore a few
    // frames back allocates only for bubbles that were not there.
    bubbles.resize(s.bubbles.size());
    for (std::size_t i = 0; i < s.bubbles.size(); ++i) {
        if (bubbles[i])
            *bubbles[i] = s.bubbles[i];
        else
            bubbles[i] = std::make_unique<Bubble>(s.bubbles[i]);
    }
    match.match_scores = s.match_scores;
    match.next_screen = s.next_screen;
    home.is_playing = s.home_playing;
    home.highlighted = s.home_highlighted;
    home.button_held = s.home_button_held;
    selection.is_playing = s.selection_playing;
    pause.is_playing = s.pause_playing;
    round_over.is_playing = s.round_over_playing;
    over.winner_declared = s.winner_declared;
    selection.button_clicked = s.button_clicked;
    selection.view = s.selection_view;
    selection.ready = s.ready;
    over.rematch = s.rematch;
    current_arena = s.arena;
    WINNER = s.winner;
    play_mode = s.mode;
    computer_level = s.computer_level;
}

std::uint64_t Fizzmoor::checksum() const {
    // Each thread reuses its own snapshot across calls, so after the first call its bubble list
    // stops allocating.
    thread_local Snapshot s;
    save(s);
    // The leading :: calls the free checksum over a snapshot, not this member.
    return ::checksum(s);
}
