/*
 * Defines the shared settings declared in consts.h, with their starting values.
 */
#include "consts.h"

int current_arena = 0;
std::string WINNER;
PlayMode play_mode = PlayMode::Local;
int computer_level = kNormal;
