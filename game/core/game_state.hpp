// Every variable and table of the game program. Numbers are single-precision
// reals, as the game keeps them (also counts, flags and indexes); the fields
// of the four record types are signed 16-bit integers, filled from reals by
// rounding to nearest with ties to even (vortan::round_to_int). Tables are
// used from index 1; entry 0 is never used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vortan/machine.hpp"

namespace vortan::game {

// The speed a new game starts with (the delay factor of the main loop).
inline constexpr float DEFAULT_SPEED = 70;

inline constexpr int MAX_CARDS = 6;
inline constexpr int MAX_FORCE_FIELDS = 20;
inline constexpr int MAX_CANNONS = 20;
inline constexpr int MAX_TERMINALS = 10;
inline constexpr int MAX_TERMINAL_FIELD_LINKS = 5;
inline constexpr int MAX_TERMINAL_CANNON_LINKS = 8;
inline constexpr int MAX_TERMINAL_QUAD_LINKS = 5;
inline constexpr int MAX_QUADS = 4;
inline constexpr int MAX_WAYPOINTS = 15;
inline constexpr int CHEAT_KEY_SLOTS = 6;

// Directions and facings of the player, cannons, shots and quad shots.
inline constexpr int DIR_UP = 1;
inline constexpr int DIR_DOWN = 2;
inline constexpr int DIR_LEFT = 3;
inline constexpr int DIR_RIGHT = 4;

// Screen colours with a meaning: the screen is the map.
inline constexpr int COLOUR_WALL = 32;
inline constexpr int COLOUR_GUARD_BOX = 28;
inline constexpr int COLOUR_FORCE_FIELD = 50;
inline constexpr int COLOUR_TERMINAL = 5;
inline constexpr int COLOUR_EXIT = 33;
inline constexpr int COLOUR_BORDER = 4;

// The 22 sprite images, in the order of the sprite table.
// clang-format off
enum class Sprite {
  LUP, LDN, LLT, LRT,
  UP1, DN1, LT1, RT1,
  UP2, DN2, LT2, RT2,
  LIFE, MC, CBI1, QUAD, HEART, CB, LASER, LV, PASS, DIE,
};
// clang-format on
inline constexpr int SPRITE_COUNT = 22;

struct ForceField {
  std::int16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  std::int16_t on = 0;  // 1: switched on and drawn in colour 50
};

struct Cannon {
  std::int16_t x = 0, y = 0;   // top-left of the cannon image
  std::int16_t moving = 0;     // nonzero: travels its track; 0: stands in a guard box
  std::int16_t shot_live = 0;  // 1 while its shot is in flight
  std::int16_t move_dir = 0;   // current travel direction
  std::int16_t track_x1 = 0, track_x2 = 0, track_y1 = 0, track_y2 = 0;  // in file order
  std::int16_t facing = 0;                                              // which way it points (LUP, LDN, LLT, LRT)
  std::int16_t shot_x = 0, shot_y = 0, shot_dir = 0;
};

struct Terminal {
  std::int16_t x = 0, y = 0;           // top-left of the terminal image
  std::int16_t card = 0;               // the access card it needs
  std::int16_t width = 0, height = 0;  // touch box from (x, y) to (x + width, y + height)
};

struct QuadCannon {
  std::int16_t x = 0, y = 0;  // top-left of the QUAD image
  std::int16_t next_wp = 0;   // waypoint it travels to; 2 after loading
  std::int16_t moving = 0;    // nonzero: travels its waypoints; 0: boxed
  std::int16_t move_dir = 0;
  std::int16_t wp_count = 0;
};

struct GameState {
  // ---- Player ----
  float player_x = 0, player_y = 0;               // top-left of the player's 8x8 box
  float player_dir = 0;                           // facing, 1 to 4
  float anim_frame = 0;                           // walk frame, 0 or 1
  float anim_counter = 0;                         // draws since the last frame flip (flips at 20)
  float start_x = 0, start_y = 0, start_dir = 0;  // respawn point of the level

  // ---- Health, lives, level ----
  float health = 100;
  float health_regen_time = 0;  // clock of the last regeneration step
  float lives = 3;
  float level_number = 0;
  std::string level_code;

  // ---- Status line ----
  float message_shown = 0;   // 1 while a message is on the band
  float message_time = 0;    // clock when it was shown
  float card_row_dirty = 0;  // 1: the held-card digits must be printed again

  // ---- Settings ----
  float sound_on = 1;
  float speed = DEFAULT_SPEED;

  // ---- Counts and scratch ----
  float force_field_count = 0;
  float cannon_count = 0;
  float terminal_count = 0;
  float quad_count = 0;         // highest quad index read from the level
  float field_redraw_time = 0;  // clock of the last force-field redraw
  float quad_target = 0;        // waypoint a quad is steered to while updated
  std::array<std::string, CHEAT_KEY_SLOTS + 1> cheat_keys{};

  // ---- Per-level tables (emptied by reset_level_state) ----
  std::array<float, MAX_CARDS + 1> card_x{};
  std::array<float, MAX_CARDS + 1> card_y{};
  std::array<float, MAX_CARDS + 1> card_held{};
  std::array<ForceField, MAX_FORCE_FIELDS + 1> force_fields{};
  std::array<Cannon, MAX_CANNONS + 1> cannons{};
  std::array<Terminal, MAX_TERMINALS + 1> terminals{};
  std::array<float, MAX_TERMINALS + 1> term_field_count{};
  std::array<float, MAX_TERMINALS + 1> term_cannon_count{};
  std::array<float, MAX_TERMINALS + 1> term_quad_count{};
  std::array<std::array<float, MAX_TERMINAL_FIELD_LINKS + 1>, MAX_TERMINALS + 1> term_field_link{};
  std::array<std::array<float, MAX_TERMINAL_CANNON_LINKS + 1>, MAX_TERMINALS + 1> term_cannon_link{};
  std::array<std::array<float, MAX_TERMINAL_QUAD_LINKS + 1>, MAX_TERMINALS + 1> term_quad_link{};
  std::array<QuadCannon, MAX_QUADS + 1> quad_cannons{};
  std::array<std::array<float, MAX_WAYPOINTS + 1>, MAX_QUADS + 1> quad_wp_x{};
  std::array<std::array<float, MAX_WAYPOINTS + 1>, MAX_QUADS + 1> quad_wp_y{};
  std::array<std::array<float, 5>, MAX_QUADS + 1> quad_shot_on{};
  std::array<std::array<float, 5>, MAX_QUADS + 1> quad_shot_x{};
  std::array<std::array<float, 5>, MAX_QUADS + 1> quad_shot_y{};

  // ---- Sprite images (filled once by load_sprites) ----
  std::array<SpriteImage, SPRITE_COUNT> sprite_images{};
  SpriteImage& sprite(Sprite s) { return sprite_images[static_cast<std::size_t>(s)]; }
  const SpriteImage& sprite(Sprite s) const { return sprite_images[static_cast<std::size_t>(s)]; }
};

}  // namespace vortan::game

namespace vortan::game {

// Empties every per-level table, sets the three object counts and quad_count
// to 0 and health to 100. Called by the level exit before the next level (and
// before reloading a level after a wrong code).
void reset_level_state(GameState& state);

}  // namespace vortan::game
