// The fight scene's registry lives with the run, whose board and chest use it before any fight
// begins (the fight folder builds on the run folder, never the other way).
#pragma once

#include "game/run/game_fight_manager.h"
