// What must hold at every moment of a soak game: the player inside the
// playfield, lives and health in their ranges, every table of the game state
// within its bounds and every object in it on the screen, the machine's key
// queue and palette within theirs; and the player's files readable as the
// game reads them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "game/core/game_state.hpp"
#include "vortan/machine.hpp"

namespace vortan::soak {

// The first thing that does not hold, or nothing.
std::optional<std::string> state_problem(const game::GameState& state, const Machine& machine);

// "GFX\SM.gfx": ten records, slots 0 to 9 in order, names of 8 characters,
// health 0 to 100. "game.dat": one text item of four characters "0" or "1".
// "speed.dat" (when `with_speed`): one number.
std::optional<std::string> files_problem(const std::filesystem::path& folder, bool with_speed);

}  // namespace vortan::soak
