#include "consts.h"

int current_arena = 0;
std::string WINNER;
