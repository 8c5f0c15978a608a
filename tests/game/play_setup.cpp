/*
 * Builds known starting situations for the play tests by writing straight into the game state. The
 * sprite table gets solid one-colour pictures, and cannons and quads get their fields set and are
 * then drawn by XOR from that table. The pictures therefore have to be in place before add_cannon
 * or add_quad is called; stand_at_exit fills them itself. Cannon and quad numbers count from 1,
 * which is why the highest number doubles as the count.
 */
#include "tests/game/play_setup.hpp"

#include <cstdint>
#include <iterator>

#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {

namespace {

struct PictureSize {
  Sprite sprite;
  int width, height;
};

// Sizes within the capacities of the sprite table.
constexpr PictureSize SIZES[] = {
    {Sprite::LUP, 11, 8}, {Sprite::LDN, 11, 8},  {Sprite::LLT, 8, 11}, {Sprite::LRT, 8, 11},  {Sprite::UP1, 8, 8},
    {Sprite::DN1, 8, 8},  {Sprite::LT1, 8, 8},   {Sprite::RT1, 8, 8},  {Sprite::UP2, 8, 8},   {Sprite::DN2, 8, 8},
    {Sprite::LT2, 8, 8},  {Sprite::RT2, 8, 8},   {Sprite::LIFE, 8, 8}, {Sprite::MC, 4, 4},    {Sprite::CBI1, 4, 8},
    {Sprite::QUAD, 5, 5}, {Sprite::HEART, 5, 5}, {Sprite::CB, 6, 6},   {Sprite::LASER, 5, 1}, {Sprite::LV, 1, 5},
    {Sprite::PASS, 6, 6}, {Sprite::DIE, 8, 8},
};
// Stops the build when the list and the sprite table differ in length, since a sprite without a
// size here would get no test picture.
static_assert(std::size(SIZES) == SPRITE_COUNT);

}  // namespace

int sprite_colour(Sprite st) {
  if (st == Sprite::MC || st == Sprite::CBI1) return COLOUR_TERMINAL;
  if (st == Sprite::PASS) return COLOUR_EXIT;
  return 100 + static_cast<int>(st);
}

void fill_test_sprites(GameState& state) {
  for (const PictureSize& size : SIZES) {
    SpriteImage& image = state.sprite(size.sprite);
    image.width = size.width;
    image.height = size.height;
    image.capacity = size.width * size.height;
    image.pixels.assign(static_cast<std::size_t>(image.capacity),
                        static_cast<std::uint8_t>(sprite_colour(size.sprite)));
  }
  // The muzzle: the first pixel ahead of a new shot of a cannon facing down,
  // left or right lies inside the cannon's own picture, which must be black
  // there for the shot to fly.
  auto clear = [&](Sprite st, int x, int y) {
    SpriteImage& image = state.sprite(st);
    // Pixels lie row by row without padding: for LDN, 11 wide, (5, 7) is byte 7 * 11 + 5 = 82 of
    // 88.
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
  };
  clear(Sprite::LDN, 5, 7);
  clear(Sprite::LLT, 0, 5);
  clear(Sprite::LRT, 7, 5);
}

void set_start(GameState& state, float x, float y, float dir) {
  state.start_x = x;
  state.start_y = y;
  state.start_dir = dir;
}

void stand_at_exit(GameRig& rig, float sound_on, int level) {
  rig.put_levels({level, level + 1});
  fill_test_sprites(rig.state());
  GameState& st = rig.state();
  st.level_number = static_cast<float>(level);
  st.level_code = "ABCD";
  st.lives = 3;
  st.health = 100;
  st.sound_on = sound_on;
  st.speed = 0;
  st.player_x = st.start_x = 100;
  st.player_y = st.start_y = 100;
  st.player_dir = st.start_dir = DIR_RIGHT;
}

void set_cannon_shot(GameState& state, int i, int x, int y, int dir) {
  Cannon& c = state.cannons[static_cast<std::size_t>(i)];
  c.shot_live = 1;
  c.shot_x = static_cast<std::int16_t>(x);
  c.shot_y = static_cast<std::int16_t>(y);
  c.shot_dir = static_cast<std::int16_t>(dir);
}

void add_cannon(GameRig& rig, int i, const CannonSpec& spec) {
  GameState& st = rig.state();
  Cannon& c = st.cannons[static_cast<std::size_t>(i)];
  c.x = static_cast<std::int16_t>(spec.x);
  c.y = static_cast<std::int16_t>(spec.y);
  // The track's first end is the cannon's own position, so a new cannon stands at the beginning of
  // its track.
  c.track_x1 = static_cast<std::int16_t>(spec.x);
  c.track_y1 = static_cast<std::int16_t>(spec.y);
  c.track_x2 = static_cast<std::int16_t>(spec.end_x);
  c.track_y2 = static_cast<std::int16_t>(spec.end_y);
  c.moving = static_cast<std::int16_t>(spec.moving);
  c.move_dir = static_cast<std::int16_t>(spec.move_dir);
  c.facing = static_cast<std::int16_t>(spec.facing);
  c.shot_live = 0;
  // The count only grows: adding cannon 3 and then cannon 1 leaves it at 3.
  if (st.cannon_count < static_cast<float>(i)) st.cannon_count = static_cast<float>(i);
  // In the order of the facings 1 to 4; spec.facing has to lie in that range, as facing - 1 is the
  // index.
  constexpr Sprite images[] = {Sprite::LUP, Sprite::LDN, Sprite::LLT, Sprite::LRT};
  rig.services().draw_image(spec.x, spec.y, st.sprite(images[spec.facing - 1]), DrawMode::XOR);
}

void add_quad(GameRig& rig, int q, const std::vector<std::pair<int, int>>& route, int move_dir, int moving) {
  GameState& st = rig.state();
  const std::size_t qi = static_cast<std::size_t>(q);
  // Waypoints are stored from slot 1 up, so route[0] becomes waypoint 1 and slot 0 is left alone.
  // The route needs at least one point, which is read again below as the quad's position.
  for (std::size_t j = 0; j < route.size(); ++j) {
    st.quad_wp_x[qi][j + 1] = static_cast<float>(route[j].first);
    st.quad_wp_y[qi][j + 1] = static_cast<float>(route[j].second);
  }
  QuadCannon& quad = st.quad_cannons[qi];
  quad.x = static_cast<std::int16_t>(route[0].first);
  quad.y = static_cast<std::int16_t>(route[0].second);
  quad.wp_count = static_cast<std::int16_t>(route.size());
  quad.next_wp = 2;
  quad.moving = static_cast<std::int16_t>(moving);
  quad.move_dir = static_cast<std::int16_t>(move_dir);
  // Unlike cannon_count this is set outright, so several quads have to be added in rising order.
  st.quad_count = static_cast<float>(q);
  rig.services().draw_image(quad.x, quad.y, st.sprite(Sprite::QUAD), DrawMode::XOR);
}

}  // namespace vortan::game::testing
