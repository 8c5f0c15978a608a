// One pass of the main loop, in parts, for the loop itself, the tests and the
// benchmarks.
#pragma once

#include <string>

#include "game/core/game_control.hpp"
#include "game/game.hpp"

namespace vortan::game {

// Keyboard-controller codes of the arrow keys.
inline constexpr int SCAN_UP = 0x48;
inline constexpr int SCAN_LEFT = 0x4B;
inline constexpr int SCAN_RIGHT = 0x4D;
inline constexpr int SCAN_DOWN = 0x50;

// The whole pass: key, movement, command keys, hazards, overlays, delay,
// message timeout and health regeneration.
void run_pass(Game& g);
// Movement: reads the controller's last code afresh before each of the four
// arrow tests, so a held arrow moves the player one pixel a pass.
void move_by_arrow_keys(Game& g);
// The command keys of the pass's key text: quit, held cards, cheat keys, F2,
// speed and sound, in that order (a key may match more than one test).
void handle_command_keys(Game& g, const std::string& key);
// "Pauseloop" with the speed and "*100", the message of the speed keys.
std::string speed_message(float speed);

}  // namespace vortan::game
