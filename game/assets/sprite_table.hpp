// The 22 sprite images: the name each has in the sprite list and the most
// pixels its storage holds.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/core/game_state.hpp"

namespace vortan::game {

struct SpriteTableEntry {
  Sprite sprite;
  std::string_view name;  // as spelled in "GFX\GFXLIST.LST", case included
  int capacity;           // pixels (width x height)
};

inline constexpr std::array<SpriteTableEntry, SPRITE_COUNT> SPRITE_TABLE{{
    {Sprite::LUP, "LUP", 88},      // cannon pointing up
    {Sprite::LDN, "LDN", 88},      // cannon pointing down
    {Sprite::LLT, "LLT", 88},      // cannon pointing left
    {Sprite::LRT, "LRT", 88},      // cannon pointing right
    {Sprite::UP1, "UP1", 64},      // player facing up, walk frame 0
    {Sprite::DN1, "DN1", 64},      // player facing down, frame 0
    {Sprite::LT1, "LT1", 64},      // player facing left, frame 0
    {Sprite::RT1, "RT1", 64},      // player facing right, frame 0
    {Sprite::UP2, "UP2", 64},      // player facing up, walk frame 1
    {Sprite::DN2, "DN2", 64},      // player facing down, frame 1
    {Sprite::LT2, "LT2", 64},      // player facing left, frame 1
    {Sprite::RT2, "RT2", 64},      // player facing right, frame 1
    {Sprite::LIFE, "LIFE", 64},    // loaded only
    {Sprite::MC, "MC", 16},        // small terminal (level kind 13)
    {Sprite::CBI1, "CBI1", 32},    // tall terminal (level kind 6)
    {Sprite::QUAD, "QUAD", 26},    // quad laser cannon
    {Sprite::HEART, "HEART", 26},  // loaded only
    {Sprite::CB, "CB", 36},        // access card lying in the level
    {Sprite::LASER, "LASER", 6},   // horizontal piece of a shot
    {Sprite::LV, "LV", 6},         // vertical piece of a shot
    {Sprite::PASS, "PASS", 36},    // exit pass
    {Sprite::DIE, "DIE", 88},      // player being hit
}};

static_assert(SPRITE_TABLE.size() == SPRITE_COUNT);

// Each row sits at the index of its Sprite, so the table can be indexed by it.
constexpr bool sprite_table_in_order() {
  for (std::size_t i = 0; i < SPRITE_TABLE.size(); ++i) {
    if (static_cast<std::size_t>(SPRITE_TABLE[i].sprite) != i) return false;
  }
  return true;
}
static_assert(sprite_table_in_order());

// The image of an exact (case-sensitive) name of the sprite list.
constexpr std::optional<Sprite> sprite_of_name(std::string_view name) {
  for (const auto& entry : SPRITE_TABLE) {
    if (entry.name == name) return entry.sprite;
  }
  return std::nullopt;
}

}  // namespace vortan::game
