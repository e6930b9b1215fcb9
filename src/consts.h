#pragma once
// The numbers every part of Fizzmoor shares, the two enumerations, the six
// screen ids, and the two settings that carry a choice or a result from one
// screen to the next.

#include <string>
#include <string_view>

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 720;
// A gun as the shot geometry counts it: a new bubble starts PADDING +
// CANNON_WIDTH pixels from the shooter's side and CANNON_HEIGHT / 2 below
// the gun's centre.
constexpr int CANNON_WIDTH = 40;
constexpr int CANNON_HEIGHT = 40;
constexpr int PADDING = 20;
// Points that win a round, and rounds that win the match.
constexpr int MATH_THRESHOLD = 10;
constexpr int WIN_SCORE = 2;

// The way a player faces or a bubble travels; the values are used as signs.
enum class Direction : int { RIGHT = 1, LEFT = -1 };
constexpr int value(Direction d) { return static_cast<int>(d); }

// Where a bubble stands against the arena's edges.
enum class Bounds { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

using ScreenId = std::string_view;
constexpr ScreenId HOME_SCREEN = "home_screen";
constexpr ScreenId GAME_SCREEN = "game_screen";
constexpr ScreenId PAUSE_SCREEN = "pause_screen";
constexpr ScreenId GAME_OVER_SCREEN = "game_over_screen";
constexpr ScreenId GAME_SELECTION_SCREEN = "game_selection_screen";
constexpr ScreenId ROUND_OVER_SCREEN = "round_over_screen";

// The arena backdrop chosen on the selection screen, 0 to 2; kept from one
// match to the next.
extern int current_arena;
// "PLAYER 1" or "PLAYER 2", set when a match is won; empty until then.
extern std::string WINNER;

// Who plays: two people at this computer, one person against the computer
// (which plays player two), two computers at each other in the title's
// demo, or two people at two computers. Chosen on the title screen.
enum class PlayMode : unsigned char { Local = 0, VersusComputer = 1, Demo = 2, Online = 3 };
extern PlayMode play_mode;
// The computer's level against a person: 1 easy, 2 normal, 3 hard; chosen
// on the selection screen and kept from one match to the next.
constexpr int kEasy = 1, kNormal = 2, kHard = 3;
extern int computer_level;

// Steps through a list of n entries: the result always lies in 0 to n - 1,
// so one step back from the first entry is the last.
constexpr int wrap_index(int i, int n) { return ((i % n) + n) % n; }
