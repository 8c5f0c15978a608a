// Scaffolding while the subsystems are built in parallel: weak definitions of
// the operations that are declared but not yet written, so that every test
// binary links. A real definition replaces its weak one automatically. This
// file is deleted once every operation exists.
#include <stdexcept>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/main_loop.hpp"
#include "game/core/status_line.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "game/hazards/death.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"
#include "game/progress/cheats.hpp"
#include "game/progress/endings.hpp"
#include "game/progress/level_exit.hpp"
#include "game/progress/level_intro.hpp"
#include "game/progress/saves.hpp"
#include "game/progress/start_files.hpp"

namespace vortan::game {

// The # operator turns the argument into a string literal that joins the text after it, so
// VORTAN_PENDING(save_game) throws a std::logic_error reading "save_game is not built yet". The
// macro carries no semicolon of its own; the one at each use completes the throw statement.
#define VORTAN_PENDING(name) throw std::logic_error(#name " is not built yet")

// A strong definition displaces a weak one only when name, namespace and parameter types all
// agree. If a real function takes different parameters it is a separate overload, and calls with
// the old signature still end in the throw here, so change a signature in its header and in this
// list together. The parameters stay unnamed because no body reads them.
[[gnu::weak]] void reset_level_state(GameState&) { VORTAN_PENDING(reset_level_state); }
[[gnu::weak]] void main_program(Game&) { VORTAN_PENDING(main_program); }
[[gnu::weak]] void main_loop(Game&) { VORTAN_PENDING(main_loop); }
// game_over is declared [[noreturn]] and ends in this call, so control must not come back from it;
// the throw keeps that rule.
[[gnu::weak]] void quit_game(Game&) { VORTAN_PENDING(quit_game); }
[[gnu::weak]] void toggle_sound(Game&) { VORTAN_PENDING(toggle_sound); }
[[gnu::weak]] void init_new_game(Game&) { VORTAN_PENDING(init_new_game); }
// No return value is needed, because the throw leaves the function before its end is reached;
// shot_step relies on the same.
[[gnu::weak]] int run_game(Services&, Build) { VORTAN_PENDING(run_game); }
[[gnu::weak]] void show_message(Game&, std::string_view, double) { VORTAN_PENDING(show_message); }
[[gnu::weak]] void update_health_regen(Game&) { VORTAN_PENDING(update_health_regen); }
[[gnu::weak]] void load_sprites(Game&) { VORTAN_PENDING(load_sprites); }
[[gnu::weak]] void load_level(Game&, double) { VORTAN_PENDING(load_level); }
[[gnu::weak]] void mark_stationary_hazards(Game&) { VORTAN_PENDING(mark_stationary_hazards); }
[[gnu::weak]] void draw_guard_box(Game&, double, double, double) { VORTAN_PENDING(draw_guard_box); }
[[gnu::weak]] void move_player(Game&, int) { VORTAN_PENDING(move_player); }
[[gnu::weak]] void draw_player(Game&, double) { VORTAN_PENDING(draw_player); }
[[gnu::weak]] void pick_up_cards(Game&) { VORTAN_PENDING(pick_up_cards); }
[[gnu::weak]] void use_terminal(Game&, float, float) { VORTAN_PENDING(use_terminal); }
[[gnu::weak]] void switch_links(Game&, double) { VORTAN_PENDING(switch_links); }
[[gnu::weak]] void refresh_overlays(Game&) { VORTAN_PENDING(refresh_overlays); }
[[gnu::weak]] void update_cannons(Game&) { VORTAN_PENDING(update_cannons); }
// update_quads clears a shot's flag when this returns false. The throw passes over that step, so
// the flag stays 1 and the two position references keep their values.
[[gnu::weak]] bool shot_step(Game&, float&, float&, float) { VORTAN_PENDING(shot_step); }
[[gnu::weak]] void update_quads(Game&) { VORTAN_PENDING(update_quads); }
[[gnu::weak]] void hit_player(Game&, float) { VORTAN_PENDING(hit_player); }
[[gnu::weak]] void redraw_force_fields(Game&) { VORTAN_PENDING(redraw_force_fields); }
[[gnu::weak]] void refresh_force_fields(Game&) { VORTAN_PENDING(refresh_force_fields); }
[[gnu::weak]] void lose_life(Game&) { VORTAN_PENDING(lose_life); }
// The header declares this [[noreturn]]. Throwing honours that, whereas an empty body would return
// and make the behaviour undefined.
[[gnu::weak]] void game_over(Game&) { VORTAN_PENDING(game_over); }
[[gnu::weak]] void show_level_intro(Game&) { VORTAN_PENDING(show_level_intro); }
[[gnu::weak]] void clear_status_band(Game&) { VORTAN_PENDING(clear_status_band); }
[[gnu::weak]] void level_exit(Game&) { VORTAN_PENDING(level_exit); }
[[gnu::weak]] void fade_in_text(Game&, double, double, std::string_view) { VORTAN_PENDING(fade_in_text); }
[[gnu::weak]] void beat_main_game(Game&) { VORTAN_PENDING(beat_main_game); }
[[gnu::weak]] void beat_unbeatable_level(Game&) { VORTAN_PENDING(beat_unbeatable_level); }
[[gnu::weak]] void finish_practice_level(Game&, double) { VORTAN_PENDING(finish_practice_level); }
[[gnu::weak]] void save_game(Game&) { VORTAN_PENDING(save_game); }
[[gnu::weak]] void load_saved_game(Game&, double) { VORTAN_PENDING(load_saved_game); }
[[gnu::weak]] void read_start_files(Game&) { VORTAN_PENDING(read_start_files); }
[[gnu::weak]] void feed_cheat_key(Game&, std::string_view) { VORTAN_PENDING(feed_cheat_key); }
[[gnu::weak]] void pause_display(Game&, double) { VORTAN_PENDING(pause_display); }

}  // namespace vortan::game
