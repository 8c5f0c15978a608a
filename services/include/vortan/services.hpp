// The machine every Vortan program runs on: the 320x200 indexed screen with its
// palette and 40x25 text grid, the 80x25 colour text screen, the typed-key queue
// and the keyboard controller's last scan code, the PC-speaker tone generator,
// the clock of seconds since midnight, the pseudo-random generator, the command
// line and sequential text files.
//
// Programs call only these operations. Where the host is involved (showing the
// screen, key events, sound, real or virtual time) the services ask a Backend
// (backend.hpp); the state itself is plain data in Machine (machine.hpp), so
// tests can look at it directly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/machine.hpp"
#include "vortan/text.hpp"

namespace vortan {

class Backend;
class ItemReader;

// A failed service call. text() is the platform's message ("File not found",
// "Input past end of file", "Illegal function call", "File already exists");
// detail() names what failed (the file, or the operation and its arguments).
// The program's entry catches it, shows it and ends with status 1.
class ServiceError : public std::runtime_error {
 public:
  ServiceError(std::string text, std::string detail);
  const std::string& text() const { return text_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string text_;
  std::string detail_;
};

// Thrown to end a program by its own normal path (the game's quit_game, the
// logo's key check, ...). It unwinds to the program's entry function, which
// returns `status`.
struct ProgramEnd {
  int status = 0;
};

// Thrown once by a wait or a keyboard read after the player closed the window
// (or the headless script ended). Each program's entry catches it and runs its
// own normal end (the game saves its speed through quit_game). After it has
// been thrown once, waits return at once and key reads find nothing.
struct QuitRequested {};

enum class Ending { NEWLINE, NONE, NEXT_ZONE };
enum class DrawMode { COPY, XOR };

// Standard messages of failed service calls.
inline constexpr std::string_view ERROR_FILE_NOT_FOUND = "File not found";
inline constexpr std::string_view ERROR_PAST_END = "Input past end of file";
inline constexpr std::string_view ERROR_ILLEGAL_CALL = "Illegal function call";
inline constexpr std::string_view ERROR_FILE_EXISTS = "File already exists";

// Length of one clock tick of the time of day, in seconds.
inline constexpr double CLOCK_TICK = 1.0 / 18.2;
// One delay unit of the programs' empty counting loops, in seconds.
inline constexpr double DELAY_UNIT_SECONDS = 2e-6;
// How far the delay units' pacing may fall behind before it forgets the lost
// time (the program did something slow, or the window was dragged): each
// delay ends its units after the last one's deadline, or after now less this.
inline constexpr double DELAY_SLACK_SECONDS = 0.02;
// Display refreshes per second of the 320x200 mode.
inline constexpr double DISPLAY_REFRESH_HZ = 70.0;
inline constexpr int SECONDS_PER_DAY = 86400;

// The coordinates a drawing call takes (16-bit, as on the original machine);
// beyond them it fails with "Overflow".
inline constexpr int COORDINATE_LOW = -32768;
inline constexpr int COORDINATE_HIGH = 32767;

// Where files are looked up.
struct FilePlaces {
  // The current directory of the program: files are written, deleted and
  // renamed here, and looked up here first when read.
  std::filesystem::path working_directory = ".";
  // The shipped pictures and levels: a name opened for reading that is not in
  // the working directory is looked up here. Empty for none.
  std::filesystem::path data_directory;
};

// The data folder the programs use when none is given: VORTAN_DATA if set,
// else share/vortan beside the folder of the running program (an installation
// wherever it was put), else the configured installation's share/vortan when
// it exists, else the source tree's data/ (for programs run from a build).
std::filesystem::path default_data_directory();

class Services {
 public:
  // `arguments` is the program's argument text (the words after the program
  // name joined by single blanks, as a DOS command tail).
  Services(Backend& backend, std::string arguments, FilePlaces places = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The state of the machine, for backends and tests.
  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  Backend& backend() { return backend_; }
  const FilePlaces& file_places() const { return places_; }

  // ---- Screen -------------------------------------------------------------
  // Positions and colours may be reals: they are rounded to the nearest
  // integer, ties to even. Lines, boxes and circles are clipped.
  void enter_graphics_screen();
  void enter_text_screen();
  void set_text_width(double columns);
  void clear_screen();
  // colour is a PaletteColour: red + 256 * green + 65536 * blue, each 0..63.
  void set_palette_entry(double index, double colour);
  // The logo program's direct write to the DAC: index, then red, green and
  // blue; like the hardware, only the low six bits of each component count.
  void write_dac(int index, int red, int green, int blue);
  void draw_line(double x1, double y1, double x2, double y2, double colour);
  void draw_box(double x1, double y1, double x2, double y2, double colour);
  void fill_box(double x1, double y1, double x2, double y2, double colour);
  void draw_circle(double cx, double cy, double radius, double colour);
  void set_pixel(double x, double y, double colour);
  // The colour 0..255 of the pixel, or -1 when (x, y) is off the screen.
  // Inline: the game's shots read the pixel ahead of them every step.
  int read_pixel(double x, double y) const {
    const int px = round_to_int(x), py = round_to_int(y);
    return static_cast<unsigned>(px) < static_cast<unsigned>(SCREEN_WIDTH) &&
                   static_cast<unsigned>(py) < static_cast<unsigned>(SCREEN_HEIGHT)
               ? machine_.pixel(px, py)
               : -1;
  }
  void capture_image(double x1, double y1, double x2, double y2, SpriteImage& image);
  void draw_image(double x, double y, const SpriteImage& image, DrawMode mode);
  // fill_box(x1, y1, x2, y2, 0) and then draw_image(x, y, image, mode), in one
  // call: a sprite moved a step, erased where it stood and drawn where it goes.
  void erase_and_draw_image(double x1, double y1, double x2, double y2, double x, double y, const SpriteImage& image,
                            DrawMode mode);

  // ---- Text ---------------------------------------------------------------
  void set_cursor(double row, double column);
  void set_text_colour(double foreground);
  void set_text_colour(double foreground, double background);
  void print_text(std::string_view text, Ending ending);
  void print_number(double value, Ending ending);

  // ---- Keyboard -----------------------------------------------------------
  // The oldest typed key ("" when none; "\0" + scan code for extended keys).
  std::string read_key();
  // The keyboard controller's last byte: make code, or make code + 0x80.
  int last_scan_code();
  void drain_keys();
  void wait_for_new_key();
  std::string input_text(std::string_view prompt);
  std::string input_line(std::string_view prompt);
  // The same for a prompt a gamepad player may back out of: a gamepad's B
  // (GAMEPAD_BACK_ENTRY) leaves it, with no value. The keyboard's keys work
  // as above, Esc included.
  std::optional<std::string> input_text_or_back(std::string_view prompt);
  std::optional<std::string> input_line_or_back(std::string_view prompt);

  // ---- Pointer --------------------------------------------------------------
  // Asks the backends for the pointer's events; programs that never call it
  // see none.
  void use_pointer();
  // The oldest pointer event not yet read, if any.
  std::optional<PointerEvent> read_pointer_event();
  // Sleeps until a key or a pointer event is waiting (or the window closed).
  void wait_for_input();
  // wait_for_new_key for a page a click or a tap also closes: a key, or a
  // button pressed and let go. The pointer's events until then are the
  // page's: none is left to act on what the page covered.
  void wait_for_new_key_or_click();

  // ---- Sound and time -----------------------------------------------------
  // frequency 37..32767 Hz or 0 (a rest); duration in clock ticks, 0 stops.
  void play_tone(double frequency, double duration);
  void beep();
  // Seconds since midnight, in steps of one clock tick, with hundredths.
  double clock_seconds();
  void wait_seconds(double seconds);
  // The programs' empty counting loops: n units of DELAY_UNIT_SECONDS, kept
  // against absolute deadlines so that a run of delays does not drift.
  void delay_units(double units);
  // Waits until the end of the current or the next display refresh (70 Hz).
  void wait_display_refresh();

  // ---- Random numbers -----------------------------------------------------
  void seed_random(double value);
  float random_real();

  // ---- Command line -------------------------------------------------------
  // Leading blanks removed, a to z in capitals.
  std::string command_line() const;

  // ---- Files --------------------------------------------------------------
  // Names use "\" as the folder separator and are matched without regard to
  // case. Reading looks in the working directory, then in the data folder;
  // writing, deleting and renaming act in the working directory only.
  // Absolute names and ".." are refused ("Bad file name"). File numbers are
  // 1..255; a number already open is "File already open".
  void open_for_reading(std::string_view name, double file_number);
  // Folders of the name that the working directory lacks are made.
  void open_for_writing(std::string_view name, double file_number);
  // read_items(n, a, b, c): each variable a std::string (text item), float or
  // double (number item).
  template <typename... Items>
  void read_items(double file_number, Items&... items) {
    (read_item(file_number, items), ...);
  }
  void read_item(double file_number, std::string& text);
  void read_item(double file_number, float& number);
  void read_item(double file_number, double& number);
  // Where the next read of file n starts, for messages: "line L".
  std::string file_position(double file_number) const;
  std::string file_name(double file_number) const;
  void write_line(double file_number, std::string_view text);
  void write_number_line(double file_number, double value);
  // True when only blanks, tabs and line ends (or a Ctrl-Z end mark) are left.
  bool at_end_of_file(double file_number);
  // The item reader of file n, open for reading: the readers of the player's
  // files read the game's files through it.
  ItemReader& file_items(double file_number);
  void close_file(double file_number);
  void close_all_files();
  void delete_file(std::string_view name);
  void rename_file(std::string_view old_name, std::string_view new_name);
  // Writes `bytes` as the file `name` of the working directory in one step
  // (write_file_safely, file_store.hpp): a crash, a kill or a full disk at
  // any moment leaves the old file or the complete new one. The new file is
  // written under `temporary_stem` and a unique tail until it takes its name.
  void write_whole_file(std::string_view name, std::string_view bytes, std::string_view temporary_stem = {});
  // True when the name exists in the working directory or the data folder.
  bool file_exists(std::string_view name) const;
  // True when the program may be ended with no word to it (a browser's tab
  // closed): a file kept at the end must then be written as it changes.
  bool ends_without_notice();
  // Offers the file at `path` to the player to keep or share (an exported
  // level pack): a download in the browser; elsewhere it stays where it is.
  void share_file(const std::filesystem::path& path);

 private:
  // No value when `back_leaves` and a gamepad's B was read.
  std::optional<std::string> read_typed_line(bool back_leaves);
  // The next entry of the typed-key queue as it is ("" when none).
  std::string read_queue_entry();

  struct Files;
  Backend& backend_;
  Machine machine_;
  std::string arguments_;
  FilePlaces places_;
  std::unique_ptr<Files> files_;
};

// Seconds from `earlier` to `later`, two readings of the clock of seconds since
// midnight, allowing for the wrap at midnight (a negative difference gains a
// day). Programs compare clock readings through this.
double clock_difference(double later, double earlier);

}  // namespace vortan
