// The state of the machine the programs run on, as plain data. The services
// change it; backends read it to show the screen and feed it key events;
// tests look at it directly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/random.hpp"
#include "vortan/screen_changes.hpp"

namespace vortan {

// The typed-key queue's entry of a gamepad's B button: every program reads
// it as Esc (read_key), and a prompt that a gamepad player may leave takes it
// as the way out (Services::input_text_or_back). No key of a keyboard puts it
// in the queue.
inline constexpr std::string_view GAMEPAD_BACK_ENTRY{"\x1b\x01", 2};
inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int TEXT_ROWS = 25;
inline constexpr int GRAPHICS_TEXT_COLUMNS = 40;
inline constexpr int TEXT_SCREEN_COLUMNS = 80;
// The BIOS keyboard buffer holds at most 15 typed keys; further keys are lost.
inline constexpr std::size_t KEY_QUEUE_CAPACITY = 15;

// red + 256 * green + 65536 * blue, each component 0..63.
using PaletteColour = std::uint32_t;
constexpr PaletteColour palette_colour(int red, int green, int blue) {
  return static_cast<PaletteColour>(red + 256 * green + 65536 * blue);
}

struct Rgb6 {
  std::uint8_t red = 0, green = 0, blue = 0;  // 0..63 each
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// The standard VGA default palette of the 320x200 256-colour mode.
const std::array<Rgb6, 256>& default_vga_palette();

// A rectangle captured from the graphics screen.
struct SpriteImage {
  int capacity = 0;  // the most pixels (width x height) it may hold
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, width x height
};

enum class ScreenMode { TEXT, GRAPHICS };

// The pointer (a mouse, or a touch): its buttons, and its events as a backend
// delivers them, on the 320x200 screen's pixels.
enum class PointerButton { LEFT = 0, RIGHT = 1 };
struct PointerEvent {
  enum class Kind { MOVE, DOWN, UP };
  Kind kind = Kind::MOVE;
  int x = 0, y = 0;                            // where the pointer is, clamped to the screen
  PointerButton button = PointerButton::LEFT;  // DOWN and UP
  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};
// The pointer events not yet read; moves in a row are kept as the last one.
inline constexpr std::size_t POINTER_QUEUE_CAPACITY = 64;

// One cell of the colour text screen.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct Machine {
  ScreenMode mode = ScreenMode::TEXT;

  // Graphics screen: colour indexes, row by row.
  std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> pixels{};
  std::array<Rgb6, 256> palette{};

  // Colour text screen.
  int text_columns = TEXT_SCREEN_COLUMNS;
  std::array<TextCell, TEXT_ROWS * TEXT_SCREEN_COLUMNS> cells{};

  // Text cursor (1-based) and colours, on whichever screen is shown.
  int cursor_row = 1;
  int cursor_column = 1;
  int text_foreground = 7;
  int text_background = 0;

  // Keyboard: the typed-key queue (each entry one key text) and the
  // controller's last byte.
  std::deque<std::string> key_queue;
  int scan_code = 0;
  // True while the program waits for a typed line (a level code, a name):
  // a page on a touch screen then offers its keyboard. Nothing else reads it.
  bool text_wanted = false;

  // The pointer: only a program that asked for it (Services::use_pointer)
  // gets its events; for every other program the backends leave it alone.
  bool pointer_wanted = false;
  std::deque<PointerEvent> pointer_events;
  int pointer_x = 0, pointer_y = 0;

  // Bumped by every change to what is shown (pixels, palette, cells, mode),
  // so a backend presents only when something changed.
  std::uint64_t screen_version = 0;
  // Which parts of the shown picture changed since the backend that presents
  // last cleared them (screen_changes.hpp).
  ScreenChanges screen_changes;

  // Set by a backend when the player closed the window or the input script
  // ended; the services then throw QuitRequested once.
  bool quit_requested = false;
  bool quit_delivered = false;

  // Kept by the services between calls: the 24-bit state of the random
  // generator, the timeline time when the last tone (or rest) ends, and the
  // pacing deadline of the delay units and the time the latest delay's units
  // count from (the last deadline, the end of another wait, or now less the
  // slack). Before the first tone, tone_end lies far enough back that the
  // first tone is never joined to an earlier one.
  std::uint32_t random_state = RANDOM_START_STATE;
  double tone_end = -1.0;
  double delay_deadline = 0.0;
  double delay_start = 0.0;

  std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }
  TextCell& cell(int row, int column) {  // 1-based
    return cells[static_cast<std::size_t>((row - 1) * TEXT_SCREEN_COLUMNS + (column - 1))];
  }
  const TextCell& cell(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * TEXT_SCREEN_COLUMNS + (column - 1))];
  }

  // Key events from a backend. key_down puts `scan_code` into the controller
  // and `text` (if not empty) at the end of the queue, unless the queue is full.
  void key_down(int make_code, const std::string& text);
  void key_up(int make_code);
  // Pointer events from a backend, at (x, y) on the screen (clamped into it);
  // true when the machine took it (the program wants the pointer).
  bool pointer_event(PointerEvent::Kind kind, int x, int y, PointerButton button = PointerButton::LEFT);
};

}  // namespace vortan
