// One check per reader of the programs' files. Each takes arbitrary bytes as
// the file (or, for the checks of several files, the files one after another,
// split at lines "%%"), runs the reader on the fuzz machine and throws
// Violation when the reader breaks its promise: it either loads within the
// tables' bounds or ends with a ServiceError naming the file and the line.
// Crashes, undefined behaviour and leaks are left to the sanitizers.
#pragma once

#include <string_view>

namespace vortan::fuzz {

// read_items on a file of the bytes; the first byte chooses which items are
// texts and which are numbers.
void check_read_items(std::string_view bytes);
// "GFX\GFXLIST.LST", then the 22 pictures in the order of the sprite table,
// then "GFX\EXTRA.GFX"; a part that is not there is a missing file.
void check_sprites(std::string_view bytes);
// "levels\level1" with the shipped pictures, then a few passes of play.
void check_level(std::string_view bytes);
// The first byte chooses the slot (0 to 11); the rest is "GFX\SM.gfx". Loads
// the slot, saves into slot 3 and reads the result back.
void check_saved_game(std::string_view bytes);
// "LW.CHK", "LG.FLG", "speed.dat", "GFX\SM.gfx"; then the first intro and
// the level they choose, from the shipped levels.
void check_start_files(std::string_view bytes);
// The first byte chooses the flag to set (1 to 5, and whether the file
// exists); the rest is "game.dat".
void check_progress_file(std::string_view bytes);
// The input script of the headless backend.
void check_script(std::string_view bytes);
// The launcher's settings file.
void check_settings(std::string_view bytes);
// The level checker on a level's text, with the shipped pictures.
void check_level_checker(std::string_view bytes);
// A level pack, read as the launcher reads it, written back and opened in
// the editor.
void check_pack_file(std::string_view bytes);
// A level file opened in the editor: read, written back and drawn.
void check_editor_level(std::string_view bytes);
// A recording given to the replay: read, written back, its files laid out
// and its calls played.
void check_recording(std::string_view bytes);

}  // namespace vortan::fuzz
